/*
 * Checks what happens when a crowd leaves a group of coloured areas: the group is switched off,
 * waiting kills are cancelled, and the crowd doubles if its first member came out through its own
 * colour. One parameterised test walks members through the activator, the areas and the exit in
 * that order, since the exit judges the area last entered.
 */
#include <ostream>

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "game/colour/AreaColliderDisabler.h"
#include "game/track/KillManager.h"
#include "game/track/TurretActivator.h"
#include "tests/game/track/TurretTestScene.h"

namespace {

// One way of leaving the group, with the crowd size and feedback text expected afterwards.
struct ExitCase {
    const char* name;
    bool throughRightArea;  // the first member out left the blue (its own) area last
    bool dontReward;
    int crowdAfter;
    std::string feedback;
};
// Makes the test output print the case's name instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const ExitCase& c) { return os << c.name; }

class ColourExitTest : public turrettest::TurretTest, public ::testing::WithParamInterface<ExitCase> {};

// A crowd of 7 reaching the exit of a two-area group (red left, blue right).
TEST_P(ColourExitTest, TheFirstMemberOutSwitchesTheGroupOffAndDoublesTheCrowdOnTheRightColour) {
    const ExitCase c = GetParam();
    loadColourCrowd(7);
    eng::Entity* group = spawnGroup("Templates/Colour/ColorGroup2", 10.0f);
    part(group, "Exit")->getComponent<AreaColliderDisabler>()->dontReward = c.dontReward;
    auto* activator = part(group, "TurretActivator")->getComponent<TurretActivator>();
    moveInto(member(0), at(group, "TurretActivator"));
    // The turrets have to be active first, otherwise finding them inactive after the exit would
    // prove nothing.
    ASSERT_TRUE(activator->isOwnTurretsActive);
    KillManager::instance->period = 100.0f;  // nobody is shot here
    moveInto(member(0), at(group, c.throughRightArea ? "AreaBlue" : "AreaRed"));
    moveInto(member(1), at(group, "AreaRed", glm::vec3(0.0f, 0.0f, -2.0f)));  // queued, never shot
    // Only members in the wrong colour are queued: member 1 always is, and member 0 joins it when
    // it went through red.
    ASSERT_EQ(KillManager::instance->killList.size(), c.throughRightArea ? 1u : 2u);

    moveInto(member(0), at(group, "Exit"));
    EXPECT_EQ(list().size(), static_cast<size_t>(c.crowdAfter));
    EXPECT_EQ(feedbackText(), c.feedback);
    EXPECT_TRUE(KillManager::instance->killList.empty()) << "members still queued are spared";
    EXPECT_FALSE(activator->isOwnTurretsActive);
    EXPECT_EQ(group->tag(), Tag::Untagged);
    EXPECT_FALSE(part(group, "AreaRed")->getComponent<eng::BoxCollider>()->enabled());
    EXPECT_FALSE(part(group, "TurretActivator")->getComponent<eng::BoxCollider>()->enabled());
    EXPECT_TRUE(part(group, "Exit")->getComponent<eng::BoxCollider>()->enabled()) << "tagged to stay on";

    // Later members pass without a second reward.
    moveInto(member(2), at(group, "Exit"));
    // The size is unchanged by member 2: a second reward would have turned 14 into 28.
    EXPECT_EQ(list().size(), static_cast<size_t>(c.crowdAfter));
    EXPECT_EQ(recordsOf("colourexit").size(), 1u);
}

// A rewarded exit adds as many members as there are, 7 + 7 = 14, and shows "+7"; without a reward
// the size stays 7 and the text empty.
INSTANTIATE_TEST_SUITE_P(Exits, ColourExitTest,
                         ::testing::Values(ExitCase{"RightColour", true, false, 14, "+7"},
                                           ExitCase{"RightColourWithoutReward", true, true, 7, ""},
                                           ExitCase{"WrongColour", false, false, 7, ""}));

}  // namespace
