/*
 * Checks that a colour group placed by level keeps exactly one of its two variants active, chosen
 * by comparing the stored level with a starting level.
 */
#include <ostream>

#include <gtest/gtest.h>

#include "game/flow/RemoteManager.h"

#include <nlohmann/json.hpp>
#include "game/track/TurretSelectBasedOnLevel.h"
#include "tests/game/track/TurretTestScene.h"

namespace {

struct VariantCase {
    int level;
    int startingLevel;  // 0: no remote tuning in the scene (its default, 15)
    bool threeAreas;
};
std::ostream& operator<<(std::ostream& os, const VariantCase& c) {
    return os << "level " << c.level << " from " << c.startingLevel;
}

class AreaVariantTest : public turrettest::TurretTest, public ::testing::WithParamInterface<VariantCase> {};

// Two areas up to and including the starting level, three after it.
TEST_P(AreaVariantTest, ChoosesTheVariantByLevel) {
    const VariantCase c = GetParam();
    loadColourCrowd(1, c.level);
    // The override must be in place before the selector is spawned, because spawnGroup already
    // runs the frame after which the choice is checked.
    if (c.startingLevel > 0) {
        eng::Entity* remote = build(nlohmann::json::parse(R"({"name": "Remote", "components": [{"type": "RemoteManager"}]})"));
        ticks(1);
        remote->getComponent<RemoteManager>()->doubleTripleColorAreaStartingLevel = c.startingLevel;
    }
    eng::Entity* selector = spawnGroup("Templates/Colour/ColorGroupByLevel", 10.0f);
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(part(selector, "ThreeAreas")->activeSelf(), c.threeAreas);
    EXPECT_EQ(part(selector, "TwoAreas")->activeSelf(), !c.threeAreas);
    // Finding 3 or 2 areas rather than 5 shows that those of the inactive variant are not counted.
    EXPECT_EQ(world().findAllWithTag(Tag::ColorArea).size(), c.threeAreas ? 3u : 2u);
}

// Both sides of each limit are covered: 15 and 16 around the default, 4 and 5 around a starting
// level of 4.
INSTANTIATE_TEST_SUITE_P(Levels, AreaVariantTest,
                         ::testing::Values(VariantCase{15, 0, false}, VariantCase{16, 0, true}, VariantCase{1, 0, false},
                                           VariantCase{4, 4, false}, VariantCase{5, 4, true}));

}  // namespace
