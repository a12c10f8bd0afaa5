#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/movement/FollowMath.h"
#include "tests/game/movement/MovementTestScene.h"

namespace {

using movetest::kFrame;
using movetest::MovementTest;
using movetest::SceneOptions;

// ---- The trailing pass's catch-up fraction ----

struct FractionCase {
    const char* name;
    float gap;
    float minDistance;
    float deltaTime;
    float expected;
};

class TrailingFractionTest : public ::testing::TestWithParam<FractionCase> {};

TEST_P(TrailingFractionTest, GrowsWithTheGapAndIsCapped) {
    const FractionCase c = GetParam();
    EXPECT_NEAR(SnakeMovement::trailingFraction(c.gap, c.minDistance, c.deltaTime), c.expected, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Gaps, TrailingFractionTest,
    ::testing::Values(FractionCase{"HalfUnitGap", 0.5f, 0.25f, kFrame, 0.5f / 0.25f / 60.0f},
                      FractionCase{"JustBelowTheCap", 3.0f, 0.25f, kFrame, 0.2f},
                      FractionCase{"AtTheCap", 3.15f, 0.25f, kFrame, 0.21f},
                      FractionCase{"FarPastTheCap", 40.0f, 0.25f, kFrame, 0.21f},
                      FractionCase{"OnItsPredecessor", 0.0f, 0.25f, kFrame, 0.0f},
                      FractionCase{"ClosedUpFile", 0.5f, 0.055f, kFrame, 0.5f / 0.055f / 60.0f},
                      FractionCase{"SlowFrame", 0.5f, 0.25f, 1.0f / 30.0f, 0.5f / 0.25f / 30.0f},
                      FractionCase{"NoDistanceScale", 0.5f, 0.0f, kFrame, 0.21f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrailingFraction, ClosingUpMakesFollowersAboutFourAndAHalfTimesFaster) {
    const float normal = SnakeMovement::trailingFraction(0.5f, 0.25f, kFrame);
    const float closed = SnakeMovement::trailingFraction(0.5f, 0.055f, kFrame);
    EXPECT_NEAR(closed / normal, 0.25f / 0.055f, 1e-4f);
}

// ---- Point interpolation about the origin ----

TEST(SlerpPoints, TurnsTheDirectionAndLerpsTheLength) {
    const glm::vec3 a(0.5f, 0.0f, 9.5f), b(0.0f, 0.2f, 10.0f);
    const float t = 0.3f;
    const glm::vec3 r = followmath::slerpPoints(a, b, t);
    EXPECT_NEAR(glm::length(r), glm::length(a) + (glm::length(b) - glm::length(a)) * t, 1e-5f);
    const auto angle = [](glm::vec3 u, glm::vec3 v) {
        return std::atan2(glm::length(glm::cross(u, v)), glm::dot(u, v));
    };
    EXPECT_NEAR(angle(a, r), angle(a, b) * t, 1e-6f);
    EXPECT_NEAR(angle(r, b), angle(a, b) * (1 - t), 1e-6f) << "in the plane of the two points";
}

TEST(SlerpPoints, EndsAndDegenerateCases) {
    const glm::vec3 a(1, 2, 3), b(-2, 0, 5);
    EXPECT_LT(glm::distance(followmath::slerpPoints(a, b, 0.0f), a), 1e-5f);
    EXPECT_LT(glm::distance(followmath::slerpPoints(a, b, 1.0f), b), 1e-5f);
    EXPECT_LT(glm::distance(followmath::slerpPoints(a, b, 7.0f), b), 1e-5f) << "t is clamped";
    EXPECT_LT(glm::distance(followmath::slerpPoints(glm::vec3(0), b, 0.5f), b * 0.5f), 1e-5f) << "from the origin";
    const glm::vec3 half = followmath::slerpPoints(glm::vec3(0, 0, 1), glm::vec3(0, 0, -1), 0.5f);
    EXPECT_NEAR(glm::length(half), 1.0f, 1e-5f) << "opposite points turn about some axis at right angles";
    EXPECT_NEAR(half.z, 0.0f, 1e-5f);
}

// ---- The passes on a crowd ----

class ChainTest : public MovementTest {
protected:
    // Members along the z axis, so the trailing pass moves them straight along it.
    // The first frame lines the file up (not playing yet); the members are then put back `spacing`
    // apart behind the leader.
    void loadChain(int members, float spacing, glm::vec3 leaderAt = {0, 0, 10}) {
        load(SceneOptions{.members = members, .drive = false});
        for (int i = 0; i < members; ++i) at(i).setPosition(leaderAt - glm::vec3(0, 0, spacing * i));
    }
    eng::Transform& at(size_t i) { return member(i)->transform(); }
};

TEST_F(ChainTest, TrailingMovesEachMemberAFractionOfItsGapFrontToBack) {
    loadChain(3, 0.5f);
    play();
    at(0).setPosition({0, 0, 12});  // the leader has run ahead: gaps of 2.5 and 0.5
    frames(1);
    const float t1 = SnakeMovement::trailingFraction(2.5f, 0.25f, kFrame);
    const float z1 = 9.5f + (12.0f - 9.5f) * t1;
    EXPECT_NEAR(at(1).position().z, z1, 1e-4f);
    const float gap2 = z1 - 9.0f;  // towards where member 1 got to in this frame
    EXPECT_NEAR(at(2).position().z, 9.0f + gap2 * SnakeMovement::trailingFraction(gap2, 0.25f, kFrame), 1e-4f);
    EXPECT_FLOAT_EQ(chain().dis, gap2);
    EXPECT_EQ(chain().curBodyPart.get(), member(2));
    EXPECT_EQ(chain().PrevBodyPart.get(), member(1));
}

TEST_F(ChainTest, TrailingCatchUpIsCappedAt21PercentOfTheGap) {
    loadChain(2, 5.0f);
    play();
    frames(1);
    EXPECT_NEAR(at(1).position().z, 5.0f + 5.0f * 0.21f, 1e-4f);
}

TEST_F(ChainTest, AMemberOnItsPredecessorStaysUntilThePredecessorMoves) {
    loadChain(2, 0.0f);
    play();
    frames(10);
    EXPECT_EQ(at(1).position(), glm::vec3(0, 0, 10));
    at(0).setPosition({0, 0, 10.5f});
    frames(1);
    EXPECT_GT(at(1).position().z, 10.0f);
}

TEST_F(ChainTest, TrailingTurnsMembersTowardsTheirPredecessorsRotation) {
    loadChain(2, 3.15f);
    play();
    at(0).setRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
    frames(1);
    const glm::quat q = at(1).rotation();
    EXPECT_NEAR(2.0f * std::atan2(q.y, q.w), 0.5f * 0.21f, 1e-4f);
}

class FixedSpacingTest : public ChainTest, public ::testing::WithParamInterface<float> {};

TEST_P(FixedSpacingTest, KeepsExactGapsAlongTheTrackAtAnyFrameTime) {
    const float dt = GetParam();
    loadChain(4, 1.0f, {0.8f, 0, 10});
    play();
    chain().isSnakeMovement = false;
    at(1).setPosition({0.0f, 0.0f, 9.0f});
    frames(1, dt);
    EXPECT_NEAR(at(1).position().x, 0.8f * std::min(dt * 15.0f, 1.0f), 1e-5f) << "sideways at rate 15";
    for (size_t i = 1; i < 4; ++i) EXPECT_NEAR(at(i).position().z, at(i - 1).position().z - 0.35f, 1e-5f) << i;
    at(0).setPosition({-0.5f, 0.0f, 11.0f});
    frames(3, dt);
    for (size_t i = 1; i < 4; ++i) EXPECT_NEAR(at(i).position().z, at(i - 1).position().z - 0.35f, 1e-5f) << i;
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, FixedSpacingTest, ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f));

TEST_F(ChainTest, BeforePlayTheCrowdStandsInAStraightFile) {
    loadChain(4, 1.0f);
    at(0).setPosition({0.3f, 0.1f, 2.0f});
    at(2).setPosition({-1.0f, 0.0f, 7.0f});
    frames(1);
    for (size_t i = 1; i < 4; ++i) {
        const glm::vec3 prev = at(i - 1).position(), cur = at(i).position();
        EXPECT_FLOAT_EQ(cur.x, 0.3f);
        EXPECT_FLOAT_EQ(cur.y, 0.1f);
        EXPECT_NEAR(cur.z, prev.z - 0.2f, 1e-5f) << i;
    }
}

TEST_F(ChainTest, SpacingAndLineUpBlendTheRotationByATenthPerFrame) {
    loadChain(2, 1.0f);
    at(0).setRotation(glm::angleAxis(0.4f, glm::vec3(0, 1, 0)));
    frames(1);
    const glm::quat q = at(1).rotation();
    EXPECT_NEAR(2.0f * std::atan2(q.y, q.w), 0.04f, 2e-4f) << "about a tenth of the turn (normalised lerp)";
}

TEST_F(ChainTest, AGoneMemberIsSkippedAndTheOneBehindFollowsTheOneBeforeIt) {
    loadChain(3, 1.0f);
    roster().isEnded = true;  // no clean-up: the gone member's entry stays in the list
    eng::Entity* last = member(2);
    eng::destroy(member(1));
    frames(2);
    ASSERT_EQ(roster().myStackList.size(), 3u);
    ASSERT_EQ(member(1), nullptr);
    EXPECT_NEAR(last->transform().position().z, 10.0f - 0.2f, 1e-5f) << "lined up behind the leader";
}

TEST_F(ChainTest, ALoneLeaderIsNotMoved) {
    loadChain(1, 1.0f);
    play();
    frames(5);
    EXPECT_EQ(at(0).position(), glm::vec3(0, 0, 10));
}

TEST_F(ChainTest, SwitchedOffItMovesNobody) {
    loadChain(3, 1.0f);
    play();
    chain().setEnabled(false);
    at(0).setPosition({0, 0, 12});
    frames(5);
    EXPECT_EQ(at(1).position(), glm::vec3(0, 0, 9));
    EXPECT_EQ(at(2).position(), glm::vec3(0, 0, 8));
}

}  // namespace
