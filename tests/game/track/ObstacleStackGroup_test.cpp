#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/Collider.h"
#include "game/track/ObstacleStackGroup.h"
#include "tests/game/track/CountGateTestScene.h"

namespace {

using gatetest::CountGateTest;

class StackGroupTest : public CountGateTest {
protected:
    // The crowd and the packaged pair 10 units ahead: group one in the crowd's colour, group two red.
    void loadWithPair(int placed) {
        loadCrowd(placed);
        pair = spawn("Templates/Gates/StackGroupPair", glm::vec3(0.0f, 0.0f, 10.0f));
        ASSERT_NE(pair, nullptr);
    }
    eng::Entity* group(int child) { return &pair->transform().child(child)->entity(); }
    eng::Collider* volume(int child) { return group(child)->getComponent<eng::Collider>(); }
    glm::vec3 inside(int child) { return group(child)->transform().position(); }

    eng::Entity* pair = nullptr;
};

// For its first 0.4 s a group cannot be touched; a member passing through then does nothing.
TEST_F(StackGroupTest, TouchableOnlyAfterFourTenthsOfASecond) {
    loadWithPair(3);
    seconds(0.3f);
    EXPECT_FALSE(volume(0)->enabled());
    moveInto(member(2), inside(0));
    moveAway(member(2));
    ticks(1);
    EXPECT_EQ(list().size(), 3u);
    EXPECT_EQ(pulseCount(eng::HapticKind::MediumImpact), 0);

    seconds(0.2f);  // 0.5 s
    EXPECT_TRUE(volume(0)->enabled());
    EXPECT_TRUE(volume(1)->enabled());
    EXPECT_TRUE(group(0)->getComponent<eng::MeshRenderer>()->hasOwnMaterial()) << "its colour is its own from now on";
    moveInto(member(1), inside(0));
    EXPECT_EQ(list().size(), 6u);
    EXPECT_EQ(pulseCount(eng::HapticKind::MediumImpact), 1);
}

struct TouchCase {
    const char* name;
    int child;            // which group the member touches
    size_t crowdAfter;    // from a crowd of 4
    bool memberSurvives;
    std::string feedback;
};
std::ostream& operator<<(std::ostream& os, const TouchCase& c) { return os << c.name; }

class StackGroupTouchTest : public StackGroupTest, public ::testing::WithParamInterface<TouchCase> {};

// The group of the crowd's colour adds its members; the other one kills the member that touched it.
// Either way the touched group goes off at once and both groups vanish 0.2 s later.
TEST_P(StackGroupTouchTest, AddsOnlyOnTheCrowdsColour) {
    const TouchCase c = GetParam();
    loadWithPair(4);
    seconds(0.5f);
    eng::EntityRef toucher(member(3));
    moveInto(toucher.get(), inside(c.child));
    ticks(5);  // past the death's short delay
    EXPECT_EQ(list().size(), c.crowdAfter);
    EXPECT_EQ(static_cast<bool>(toucher), c.memberSurvives);
    EXPECT_EQ(feedbackText(), c.feedback);
    EXPECT_FALSE(volume(c.child)->enabled());
    EXPECT_TRUE(volume(1 - c.child)->enabled()) << "the other group stays touchable until it vanishes";
    EXPECT_TRUE(group(0)->activeSelf());
    seconds(0.16f);
    EXPECT_FALSE(group(0)->activeSelf());
    EXPECT_FALSE(group(1)->activeSelf());
    EXPECT_EQ(group(0)->transform().localScale(), glm::vec3(0.0f));
    EXPECT_EQ(group(1)->transform().localScale(), glm::vec3(0.0f));
}

INSTANTIATE_TEST_SUITE_P(Groups, StackGroupTouchTest,
                         ::testing::Values(TouchCase{"CrowdColour", 0, 7u, true, "+3"},
                                           TouchCase{"OtherColour", 1, 3u, false, ""}),
                         [](const ::testing::TestParamInfo<TouchCase>& info) { return std::string(info.param.name); });

// Only crowd members touch a group.
TEST_F(StackGroupTest, IgnoresAnythingButCrowdMembers) {
    loadWithPair(2);
    seconds(0.5f);
    eng::Entity* stranger = build(nlohmann::json::parse(R"({"name": "Stranger", "components": [
        {"type": "SphereCollider", "isTrigger": true, "radius": 0.2}]})"),
                                  inside(0));
    ASSERT_NE(stranger, nullptr);
    ticks(2);
    EXPECT_TRUE(volume(0)->enabled());
    EXPECT_TRUE(group(0)->activeSelf());
    EXPECT_EQ(pulseCount(eng::HapticKind::MediumImpact), 0);
}

}  // namespace
