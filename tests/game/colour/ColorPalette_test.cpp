/*
 * Checks that palette colours map to distinct patterns and that other colours fall to the nearest
 * entry.
 */
#include <set>

#include <gtest/gtest.h>

#include "game/colour/ColorPalette.h"

namespace {

TEST(ColorPaletteTest, EveryColourHasAPatternOfItsOwn) {
    std::set<int> patterns;
    for (const ColorPalette::Entry& e : ColorPalette::entries()) {
        EXPECT_NE(e.pattern, ColorPalette::None) << e.name;
        // The insert reports false for a value already in the set, which exposes a repeated
        // pattern.
        EXPECT_TRUE(patterns.insert(e.pattern).second) << e.name << " shares its pattern";
        EXPECT_EQ(ColorPalette::patternOf(e.color), e.pattern) << e.name;
    }
}

TEST(ColorPaletteTest, AColourBetweenPaletteColoursTakesTheNearestPattern) {
    // Most of the way from blue to red, as during the crowd's recolouring.
    const glm::vec4 blue(0.15f, 0.55f, 1.0f, 1.0f), red(0.92f, 0.18f, 0.16f, 1.0f);
    // At 0.9 the mix is about (0.84, 0.22, 0.24), close to red; at 0.1 it is still close to blue.
    EXPECT_EQ(ColorPalette::patternOf(blue + (red - blue) * 0.9f), ColorPalette::Stripes);
    EXPECT_EQ(ColorPalette::patternOf(blue + (red - blue) * 0.1f), ColorPalette::Dots);
}

}  // namespace
