/*
 * These tests step a follower for a single frame and compare its position and turn with a fixed
 * share of the gap to its target. They run with two frame lengths and the same expected numbers,
 * so scaling by frame time would fail one of them. Without a target the follower must not move.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/crowd/LerpFollower.h"

namespace {

// The follower closes a fixed fraction of the gap per frame, whatever the frame's length.
class LerpFollowerTest : public ::testing::TestWithParam<float> {};

TEST_P(LerpFollowerTest, ClosesFivePercentOfTheGapToJustBehindTheTargetEachFrame) {
    eng::World world;
    eng::Entity* target = world.createEntity("Target");
    target->transform().setPosition(glm::vec3(2.0f, 0.0f, 10.0f));
    target->transform().setEulerAngles(glm::vec3(0.0f, 90.0f, 0.0f));
    eng::Entity* follower = world.createEntity("Follower");
    auto* lerp = follower->addComponent<LerpFollower>();
    lerp->target = target;
    lerp->lerpSpeed = 0.5f;  // replaced at the first frame

    world.step(GetParam());

    const glm::vec3 goal(2.0f, 0.0f, 10.0f - LerpFollower::kBehind);
    EXPECT_FLOAT_EQ(lerp->lerpSpeed, 0.05f);
    // The follower starts at the origin, so 5% of the gap is simply the goal times 0.05, for
    // example x = 0.1.
    EXPECT_LT(glm::length(follower->transform().position() - goal * 0.05f), 1e-5f);
    // The turn closes at twice the rate of the position: 90 degrees times 0.1 is 9.
    EXPECT_NEAR(follower->transform().eulerAngles().y, 9.0f, 1e-3f) << "a tenth of the turn";
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, LerpFollowerTest, ::testing::Values(1.0f / 60.0f, 1.0f / 20.0f));

TEST(LerpFollowerWithoutTarget, StaysWhereItIs) {
    eng::World world;
    eng::Entity* follower = world.createEntity("Follower");
    follower->transform().setPosition(glm::vec3(1.0f, 2.0f, 3.0f));
    follower->addComponent<LerpFollower>();
    world.step(1.0f / 60.0f);
    EXPECT_EQ(follower->transform().position(), glm::vec3(1.0f, 2.0f, 3.0f));
}

}  // namespace
