/*
 * Holds the crowd's shared material and animates its outline width. Awake claims the instance and
 * subscribes to the start of play, Start shows the outline at once, and EnableOutline and
 * DisableOutline both go through tweenOutline. GetClosestColorGroup is separate from this: it only
 * measures distances from the main camera.
 */
#include "game/colour/ColorSetManager.h"

#include <limits>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/common/LevelEvents.h"
#include "game/common/Vocabulary.h"

void ColorSetManager::Awake() {
    // A second manager in the same world fails the claim and does not subscribe, so the start of
    // play triggers one tween and not two.
    if (!instance.claim(*this)) return;
    // The crowd's outline shows when play begins.
    LevelEvents::of(world()).playBegan.subscribe(*this, [this] { EnableOutline(); });
}

void ColorSetManager::OnDestroy() { instance.release(*this); }

void ColorSetManager::Start() {
    if (stickmanMaterial) stickmanMaterial->setFloat(MaterialProperty::Outline, MaterialProperty::OutlineShown);
}

void ColorSetManager::EnableOutline() { tweenOutline(MaterialProperty::OutlineShown, kShowSeconds); }

void ColorSetManager::DisableOutline() { tweenOutline(MaterialProperty::OutlineHidden, kHideSeconds); }

void ColorSetManager::tweenOutline(float width, float seconds) {
    eng::MaterialPtr material = stickmanMaterial;
    if (!material) return;
    // The tween reads the width from the material instead of assuming a start value, so a hide can
    // begin from a partly shown outline. The lambdas hold their own pointer to the material, so
    // replacing stickmanMaterial does not redirect a running tween.
    eng::tween::to([material] { return material->getFloat(MaterialProperty::Outline); },
                   [material](float v) { material->setFloat(MaterialProperty::Outline, v); }, width, seconds, this);
}

eng::Transform* ColorSetManager::GetClosestColorGroup(const std::vector<eng::Entity*>& colorGroups) const {
    eng::Camera* camera = eng::Camera::main(world());
    // Without a main camera the distances are measured from the world origin.
    const glm::vec3 eye = camera ? camera->transform().position() : glm::vec3(0.0f);
    eng::Transform* closest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (eng::Entity* group : colorGroups) {
        if (!group) continue;
        const glm::vec3 d = group->transform().position() - eye;
        // The squared distance orders the groups just as the real one would, without a square
        // root.
        const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
        if (distance < best) {  // strictly nearer: of equally near groups the first wins
            best = distance;
            closest = &group->transform();
        }
    }
    return closest;
}

void ColorSetManager::SetStickmansRandomColor() {}

void ColorSetManager::Describe(eng::TypeBuilder<ColorSetManager>& b) {
    b.field("stickmanMaterial", &ColorSetManager::stickmanMaterial);
    b.op("EnableOutline", &ColorSetManager::EnableOutline)
        .op("DisableOutline", &ColorSetManager::DisableOutline)
        .op("SetStickmansRandomColor", &ColorSetManager::SetStickmansRandomColor);
}
ENG_REGISTER_COMPONENT(ColorSetManager);
