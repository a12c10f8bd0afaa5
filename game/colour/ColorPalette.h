#pragma once
#include <array>

#include <glm/vec4.hpp>

#include "engine/graphics/Material.h"

// The game's colours, each with a pattern of its own, so players who cannot tell the colours apart
// read the pattern instead. The renderer draws a material's "_Pattern" float (a Pattern, 0 none) over
// its colour; the colours themselves stay as designed.
class ColorPalette {
public:
    enum Pattern { None = 0, Stripes = 1, Dots = 2, Chevrons = 3, Checks = 4, Waves = 5 };
    struct Entry {
        const char* name;
        glm::vec4 color;
        Pattern pattern;
    };
    static constexpr const char* kPatternProperty = "_Pattern";
    // Preference (1 shown, 0 hidden); shown unless the player turned it off.
    static constexpr const char* kPatternsKey = "ColourPatterns";

    static const std::array<Entry, 5>& entries();
    // The pattern of the palette colour equal to `color`, else of the nearest one (a colour in the
    // middle of a tween shows where it is heading or coming from).
    static Pattern patternOf(const glm::vec4& color);
    static bool patternsShown();
    // Writes the pattern of the material's colour into it (None while patterns are off).
    static void markPattern(const eng::MaterialPtr& material);
};
