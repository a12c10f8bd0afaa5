/*
 * Checks the chip on the count badge that shows the crowd's colour together with a pattern. The
 * crowd is loaded before the badge, because the chip takes its look from the crowd's material; a
 * paint gate then recolours that material and the chip has to follow.
 */
#include <gtest/gtest.h>

#include "engine/graphics/Renderer.h"
#include "game/colour/ColorPalette.h"
#include "game/colour/CrowdPatternBadge.h"
#include "game/crowd/ColorEquality.h"
#include "tests/game/track/TurretTestScene.h"

namespace {

class PatternBadgeTest : public turrettest::TurretTest {
protected:
    // The packaged count badge with its pattern chip, beside the crowd.
    eng::Renderer* loadBadge() {
        eng::Entity* badge = spawn("Templates/CountBadge");
        ticks(1);
        eng::Entity* chip = part(badge, "PatternChip");
        // Null when the badge has no chip, so callers assert on the result before using it.
        return chip ? chip->getComponent<eng::Renderer>() : nullptr;
    }
};

TEST_F(PatternBadgeTest, TheChipShowsTheCrowdsColourWithItsPatternAndFollowsAPaintGate) {
    loadColourCrowd(2);
    eng::Renderer* chip = loadBadge();
    ASSERT_NE(chip, nullptr);
    EXPECT_TRUE(chip->enabled());
    EXPECT_EQ(chip->sharedMaterial()->getFloat(ColorPalette::kPatternProperty), static_cast<float>(ColorPalette::Dots));
    EXPECT_NE(chip->sharedMaterial(), ColorSetManager::instance->stickmanMaterial) << "a copy: the crowd draws no pattern";

    eng::Entity* gate = spawnGroup("Templates/Colour/PaintGate", 10.0f);
    moveInto(member(0), gate->transform().position());
    // Time for the recolouring to reach the chip before the two colours are compared.
    seconds(0.2f);
    EXPECT_TRUE(colorsEqual(chip->sharedMaterial()->color(), ColorSetManager::instance->stickmanMaterial->color()));
    EXPECT_EQ(chip->sharedMaterial()->getFloat(ColorPalette::kPatternProperty), static_cast<float>(ColorPalette::Stripes));
    // The pattern belongs on the chip's own material; written to the shared one, it would appear
    // on every crowd member.
    EXPECT_FALSE(ColorSetManager::instance->stickmanMaterial->hasFloat(ColorPalette::kPatternProperty));
}

TEST_F(PatternBadgeTest, TheChipHidesWhilePatternsAreTurnedOff) {
    // Stored before the crowd and the badge load, so the chip finds patterns turned off from its
    // start.
    ProgressStores::of(world()).prefs().setInt(ColorPalette::kPatternsKey, 0);
    loadColourCrowd(1);
    eng::Renderer* chip = loadBadge();
    ASSERT_NE(chip, nullptr);
    EXPECT_FALSE(chip->enabled());
}

}  // namespace
