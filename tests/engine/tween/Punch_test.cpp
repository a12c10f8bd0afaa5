/*
 * Covers movements that leave the start and come back, the punches, along with jumps and the two
 * ways of rotating. The pure functions punchShape, punchSwings and hopHeight are checked directly,
 * and the tweens are then stepped at 60 frames a second while onUpdate records the extremes. End
 * values are compared exactly where possible, since a punch that stopped slightly off would shift
 * the object a little more on each repeat.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/tween/JumpTrack.h"
#include "engine/tween/PunchTrack.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace eng {
namespace {

using tween_test::TweenWorldTest;

TEST(PunchShapeTest, ReachesTheFullPunchFirstThenSwingsSmallerAndEndsAtZero) {
    // 4 legs: out to 1, back past the start to -2/3 (elasticity 1), out to 1/3, home to 0.
    EXPECT_EQ(punchShape(0.0f, 4, 1.0f), 0.0f);
    // With 4 legs a leg lasts 0.25, so the samples at 0.25, 0.5 and 0.75 fall on the turning
    // points.
    EXPECT_FLOAT_EQ(punchShape(0.25f, 4, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(punchShape(0.5f, 4, 1.0f), -2.0f / 3.0f);
    EXPECT_FLOAT_EQ(punchShape(0.75f, 4, 1.0f), 1.0f / 3.0f);
    EXPECT_EQ(punchShape(1.0f, 4, 1.0f), 0.0f);
    // Elasticity scales the backward swing: 2/3 * 0.5 = 1/3 past the start.
    EXPECT_FLOAT_EQ(punchShape(0.5f, 4, 0.5f), -1.0f / 3.0f);
    for (float t = 0.0f; t <= 1.0f; t += 0.01f) {
        EXPECT_GE(punchShape(t, 4, 0.0f), 0.0f) << "elasticity 0 never passes the start, t " << t;
        EXPECT_LE(std::fabs(punchShape(t, 4, 1.0f)), 1.0f + 1e-6f) << t;
    }
}

TEST(PunchShapeTest, SwingsFollowVibratoTimesDurationWithAtLeastTwo) {
    // 10 * 0.3 s gives 3 legs. A vibrato of 0 would give none, so it is raised to 2, the fewest
    // that go out and return.
    EXPECT_EQ(punchSwings(10.0f, 0.3f), 3);
    EXPECT_EQ(punchSwings(2.0f, 0.4f), 2);  // 0.8 legs: out and back
    EXPECT_EQ(punchSwings(0.0f, 1.0f), 2);
    EXPECT_EQ(punchSwings(10.0f, 1.0f), 10);
}

class PunchTest : public TweenWorldTest {};

TEST_F(PunchTest, PunchScaleOscillatesAroundTheStartAndReturnsExactly) {
    // Three different components would reveal an axis restored from the wrong value.
    const glm::vec3 start(0.066f, 0.07f, 0.05f);
    box->transform().setLocalScale(start);
    float highest = 0.0f, lowest = 1.0f;
    tween::punchScale(box, glm::vec3(0.2f), 0.3f, 10.0f, 1.0f).onUpdate([&] {
        highest = std::max(highest, box->transform().localScale().x);
        lowest = std::min(lowest, box->transform().localScale().x);
    });
    // 18 frames are 0.3 s, the whole duration.
    frames(18);
    EXPECT_EQ(box->transform().localScale(), start);
    // The scale is seen once per frame, so a peak may fall between two samples; 0.18 of the 0.2
    // punch is enough.
    EXPECT_GT(highest, start.x + 0.18f);
    EXPECT_LE(highest, start.x + 0.2f + 1e-6f);
    EXPECT_LT(lowest, start.x);  // swung past the start
    EXPECT_FALSE(tween::isTweening(box));
}

TEST_F(PunchTest, ZeroElasticityNeverGoesBelowTheStart) {
    box->transform().setLocalScale(glm::vec3(1.0f));
    // Starting at the scale 1 itself, this changes only if some update goes lower.
    float lowest = 1.0f;
    tween::punchScale(box, glm::vec3(0.4f), 0.4f, 10.0f, 0.0f).onUpdate(
        [&] { lowest = std::min(lowest, box->transform().localScale().x); });
    frames(24);
    EXPECT_EQ(lowest, 1.0f);
    EXPECT_EQ(box->transform().localScale(), glm::vec3(1.0f));
}

TEST_F(PunchTest, PunchPositionAndRotationReturnToTheirStart) {
    const glm::vec3 position(1.5f, -2.0f, 7.25f);
    const glm::quat rotation = quatFromEuler(glm::vec3(10, 200, 5));
    box->transform().setLocalPosition(position);
    box->transform().setLocalRotation(rotation);
    tween::punchPosition(box, glm::vec3(0, 1, 0), 0.5f);
    tween::punchRotation(box, glm::vec3(0, 0, 30), 0.5f, 8.0f, 0.5f);
    // Both punches run on the same box at once, and 10 of their 30 frames leave them well under
    // way.
    frames(10);
    EXPECT_NE(box->transform().localPosition(), position);
    frames(20);
    EXPECT_EQ(box->transform().localPosition(), position);
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // instead of the components.
    EXPECT_NEAR(std::fabs(glm::dot(box->transform().localRotation(), rotation)), 1.0f, 1e-6f);
}

TEST_F(PunchTest, JumpHopsToPowerAndLandsExactlyOnTheTarget) {
    const glm::vec3 target(2.0f, -1.0f, 4.0f);
    float highest = -100.0f;
    float midY = 0.0f;
    int frame = 0;
    // Linear easing keeps progress equal to frame / 60, which lets the callback work out the
    // straight path by itself.
    tween::jumpTo(box, target, 3.0f, 2, 1.0f).ease(Ease::Linear).onUpdate([&] {
        ++frame;
        float y = box->transform().position().y;
        float lineY = -1.0f * frame / 60.0f;  // the straight path from y 0 to -1
        // Taking the line away leaves the bare hop height, which peaks at frames 15 and 45, the
        // middles of the two hops.
        highest = std::max(highest, y - lineY);
        if (frame == 30) midY = y;
    });
    frames(60);
    EXPECT_EQ(box->transform().position(), target);
    EXPECT_NEAR(highest, 3.0f, 0.01f);
    EXPECT_NEAR(midY, -0.5f, 1e-4f);  // the landing between the two hops
    // With two hops, 0.25 is the middle of the first one, so the height is the full power.
    EXPECT_EQ(JumpTrack::hopHeight(0.25f, 3.0f, 2), 3.0f);
    EXPECT_EQ(JumpTrack::hopHeight(0.5f, 0.0f, 1), 0.0f);
}

TEST_F(PunchTest, RotateByGoesAllTheWayRoundWhileRotateToTakesTheShortestWay) {
    Entity* other = world.createEntity("other");
    // 360 degrees ends in the orientation it began with, so a blend between end orientations would
    // not move at all. Half way must read 180.
    tween::rotateBy(box, glm::vec3(0, 360, 0), 1.0f).ease(Ease::Linear);
    tween::rotateTo(other, glm::vec3(0, 270, 0), 1.0f).ease(Ease::Linear);
    frames(30);
    EXPECT_NEAR(box->transform().eulerAngles().y, 180.0f, 1e-2f);
    EXPECT_NEAR(other->transform().eulerAngles().y, 315.0f, 1e-2f);  // -45: turning the short way to -90
    frames(30);
    // A full turn may end on the identity quaternion or its negative; the absolute value accepts
    // both.
    EXPECT_NEAR(std::fabs(glm::dot(box->transform().rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-5f);
    EXPECT_NEAR(other->transform().eulerAngles().y, 270.0f, 1e-2f);
}

}  // namespace
}  // namespace eng
