/*
 * Keeps a badge in the crowd's current colour and pattern. Start hides it when patterns are turned
 * off; otherwise LateUpdate follows the colour of the crowd's material.
 */
#include "game/colour/CrowdPatternBadge.h"

#include "engine/core/TypeRegistry.h"
#include "engine/graphics/Renderer.h"
#include "game/colour/ColorPalette.h"
#include "game/colour/ColorSetManager.h"
#include "game/crowd/ColorEquality.h"

void CrowdPatternBadge::Start() {
    auto* renderer = getComponent<eng::Renderer>();
    if (renderer && !ColorPalette::patternsShown()) renderer->setEnabled(false);
}

void CrowdPatternBadge::LateUpdate() {
    auto* renderer = getComponent<eng::Renderer>();
    const ColorSetManager* colours = ColorSetManager::instance.get();
    if (!renderer || !renderer->enabled() || !colours || !colours->stickmanMaterial) return;
    const glm::vec4 crowd = colours->stickmanMaterial->color();
    // Writes to the material only when the colour has changed since the last time.
    if (colorsEqual(crowd, shown_)) return;
    shown_ = crowd;
    eng::MaterialPtr own = renderer->material();
    own->setColor(crowd);
    // The preference needs no check here, as Start has disabled the renderer when patterns are off
    // and the test above returns.
    own->setFloat(ColorPalette::kPatternProperty, static_cast<float>(ColorPalette::patternOf(crowd)));
}

void CrowdPatternBadge::Describe(eng::TypeBuilder<CrowdPatternBadge>&) {}
ENG_REGISTER_COMPONENT(CrowdPatternBadge);
