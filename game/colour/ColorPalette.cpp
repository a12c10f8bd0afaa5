/*
 * Maps colours to patterns and writes the result into materials. markPattern asks patternsShown
 * first, then patternOf, which searches the fixed table in entries.
 */
#include "game/colour/ColorPalette.h"

#include <limits>

#include "engine/core/World.h"
#include "game/crowd/ColorEquality.h"
#include "game/flow/ProgressStores.h"

const std::array<ColorPalette::Entry, 5>& ColorPalette::entries() {
    static const std::array<Entry, 5> palette = {{
        {"blue", {0.15f, 0.55f, 1.0f, 1.0f}, Dots},
        {"red", {0.92f, 0.18f, 0.16f, 1.0f}, Stripes},
        {"green", {0.2f, 0.78f, 0.3f, 1.0f}, Chevrons},
        {"yellow", {1.0f, 0.8f, 0.2f, 1.0f}, Checks},
        {"purple", {0.62f, 0.3f, 0.9f, 1.0f}, Waves},
    }};
    return palette;
}

// An equal colour wins at once; otherwise the smallest squared distance in red, green and blue
// does, alpha ignored. For (1.0, 0.6, 0.2) yellow is 0.04 away and red about 0.18, so the result
// is Checks.
ColorPalette::Pattern ColorPalette::patternOf(const glm::vec4& color) {
    Pattern nearest = None;
    float best = std::numeric_limits<float>::infinity();
    for (const Entry& e : entries()) {
        if (colorsEqual(e.color, color)) return e.pattern;
        const glm::vec4 d = e.color - color;
        const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
        if (distance < best) {
            best = distance;
            nearest = e.pattern;
        }
    }
    return nearest;
}

bool ColorPalette::patternsShown() {
    // Without a world the stored preference is not read, and patterns count as shown.
    if (!eng::World::current()) return true;
    return ProgressStores::current().prefs().getInt(kPatternsKey, 1) != 0;
}

void ColorPalette::markPattern(const eng::MaterialPtr& material) {
    if (!material) return;
    // With patterns off None is still written, which clears a pattern the material had before.
    const Pattern pattern = patternsShown() ? patternOf(material->color()) : None;
    if (!material->hasFloat(kPatternProperty) || material->getFloat(kPatternProperty) != static_cast<float>(pattern))
        material->setFloat(kPatternProperty, static_cast<float>(pattern));
}
