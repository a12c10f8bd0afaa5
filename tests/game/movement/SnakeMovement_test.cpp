/*
 * Checks how a crowd follows its leader, from the bare formula up to whole game runs. The fraction
 * tests call the trailing formula directly. The ChainTest cases place members by hand with
 * loadChain, pick a pass through play() and the chain's own flags, step a few frames, and compare
 * the new positions with values worked out from the same formula or from fixed gaps. Because
 * loading already runs a frame, the hand-made positions have to be set after it. The last suite
 * boots the game at a chosen level, taps to start and watches how far members stray sideways.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/common/LevelEvents.h"
#include "game/movement/FollowMath.h"
#include "tests/game/flow/FlowTestSupport.h"
#include "tests/game/movement/MovementTestScene.h"

namespace {

using movetest::kFrame;
using movetest::MovementTest;
using movetest::SceneOptions;

// ---- The trailing pass's catch-up fraction ----

struct FractionCase {
    const char* name;
    float gap;
    // Divides the gap, so a smaller value gives a larger fraction; at zero the expected result is
    // the cap.
    float minDistance;
    float deltaTime;
    float expected;
};

class TrailingFractionTest : public ::testing::TestWithParam<FractionCase> {};

// The expected value is gap / minDistance * deltaTime, limited to 0.21. A gap of 0.5 at
// minDistance 0.25 and 60 frames per second gives 2 / 60, about 0.033.
TEST_P(TrailingFractionTest, GrowsWithTheGapAndIsCapped) {
    const FractionCase c = GetParam();
    EXPECT_NEAR(SnakeMovement::trailingFraction(c.gap, c.minDistance, c.deltaTime), c.expected, 1e-6f);
}

// The cases sit on both sides of the cap: 3.0 / 0.25 / 60 is 0.2 and stays as it is, 3.15 / 0.25 /
// 60 is exactly 0.21, and a gap of 40 would give about 2.67 and is cut to 0.21.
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

// The ratio is only that of the two distances, 0.25 / 0.055 or about 4.55, while neither fraction
// is capped. The larger one here is 0.5 / 0.055 / 60, about 0.15, so a much wider gap would break
// the comparison.
TEST(TrailingFraction, ClosingUpMakesFollowersAboutFourAndAHalfTimesFaster) {
    const float normal = SnakeMovement::trailingFraction(0.5f, 0.25f, kFrame);
    const float closed = SnakeMovement::trailingFraction(0.5f, 0.055f, kFrame);
    EXPECT_NEAR(closed / normal, 0.25f / 0.055f, 1e-4f);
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
    // The gap of 2.5 gives a fraction of 2.5 / 0.25 / 60, about 0.167, so member 1 goes from 9.5
    // to about 9.917.
    const float z1 = 9.5f + (12.0f - 9.5f) * t1;
    EXPECT_NEAR(at(1).position().z, z1, 1e-4f);
    // Member 2 therefore sees a gap of about 0.917, not the 0.5 it had before the frame. Updating
    // back to front would give a different result.
    const float gap2 = z1 - 9.0f;  // towards where member 1 got to in this frame
    EXPECT_NEAR(at(2).position().z, 9.0f + gap2 * SnakeMovement::trailingFraction(gap2, 0.25f, kFrame), 1e-4f);
    // The chain's working fields keep the last pair handled, which is member 2 following member 1.
    EXPECT_FLOAT_EQ(chain().dis, gap2);
    EXPECT_EQ(chain().curBodyPart.get(), member(2));
    EXPECT_EQ(chain().PrevBodyPart.get(), member(1));
}

TEST_F(ChainTest, TrailingMovesStraightTowardsThePredecessorWhereverTheOriginIs) {
    // A file standing across the world origin, the leader already off to the side.
    loadChain(2, 0.3f, {0.0f, 0.0f, 0.1f});
    play();
    at(0).setPosition({0.8f, 0.0f, 0.4f});
    // Both points are taken before the frame runs. The member starts at z = 0.1 - 0.3 = -0.2, so
    // the offset to the leader is (0.8, 0, 0.6), a distance of 1, and the fraction is 1 / 0.25 /
    // 60, about 0.067.
    const glm::vec3 from = at(1).position(), to = at(0).position();
    frames(1);
    const float t = SnakeMovement::trailingFraction(glm::distance(from, to), 0.25f, kFrame);
    EXPECT_LT(glm::distance(at(1).position(), from + (to - from) * t), 1e-5f) << "on the line to its predecessor";
}

TEST_F(ChainTest, TrailingCatchUpIsCappedAt21PercentOfTheGap) {
    loadChain(2, 5.0f);
    play();
    frames(1);
    // Uncapped, the fraction would be 5 / 0.25 / 60, about 0.33. With the cap the member covers
    // 1.05 of the 5 units and ends at 6.05.
    EXPECT_NEAR(at(1).position().z, 5.0f + 5.0f * 0.21f, 1e-4f);
}

TEST_F(ChainTest, AMemberOnItsPredecessorStaysUntilThePredecessorMoves) {
    loadChain(2, 0.0f);
    play();
    frames(10);
    // With a zero gap there is no direction to move in. The exact comparison would also fail if a
    // division by that zero distance had put a NaN into the position.
    EXPECT_EQ(at(1).position(), glm::vec3(0, 0, 10));
    at(0).setPosition({0, 0, 10.5f});
    frames(1);
    EXPECT_GT(at(1).position().z, 10.0f);
}

TEST_F(ChainTest, TrailingTurnsMembersTowardsTheirPredecessorsRotation) {
    // A gap of 3.15 gives a fraction of exactly 0.21, so the turn to expect is known: 0.5 * 0.21 =
    // 0.105 radians.
    loadChain(2, 3.15f);
    play();
    at(0).setRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
    frames(1);
    const glm::quat q = at(1).rotation();
    // For a rotation about the y axis, y and w are the sine and cosine of half the angle, so twice
    // the atan2 gives the angle back.
    EXPECT_NEAR(2.0f * std::atan2(q.y, q.w), 0.5f * 0.21f, 1e-4f);
}

class FixedSpacingTest : public ChainTest, public ::testing::WithParamInterface<float> {};

TEST_P(FixedSpacingTest, KeepsExactGapsAlongTheTrackAtAnyFrameTime) {
    const float dt = GetParam();
    loadChain(4, 1.0f, {0.8f, 0, 10});
    play();
    // Clearing this flag while playing selects the fixed-spacing pass instead of the trailing one.
    chain().isSnakeMovement = false;
    at(1).setPosition({0.0f, 0.0f, 9.0f});
    frames(1, dt);
    // Sideways the member only eases towards the leader's x. At 1/30 s the share is 0.5 and x
    // becomes 0.4; at 1/60 s it is 0.25 and x becomes 0.2.
    EXPECT_NEAR(at(1).position().x, 0.8f * std::min(dt * 15.0f, 1.0f), 1e-5f) << "sideways at rate 15";
    // Along z the gap is set rather than eased, so 0.35 must hold after a single frame, whatever
    // the frame time.
    for (size_t i = 1; i < 4; ++i) EXPECT_NEAR(at(i).position().z, at(i - 1).position().z - 0.35f, 1e-5f) << i;
    at(0).setPosition({-0.5f, 0.0f, 11.0f});
    frames(3, dt);
    for (size_t i = 1; i < 4; ++i) EXPECT_NEAR(at(i).position().z, at(i - 1).position().z - 0.35f, 1e-5f) << i;
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, FixedSpacingTest, ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f));

TEST_F(ChainTest, BeforePlayTheCrowdStandsInAStraightFile) {
    // play() is left out on purpose of the line-up pass: each follower takes the leader's x and y
    // and stands 0.2 behind the one before it. With the leader at z = 2 the file ends up at 1.8,
    // 1.6 and 1.4, wherever the members stood.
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

TEST_F(ChainTest, AfterTheLaddersEndTheColumnKeepsHangingInsteadOfLiningUp) {
    loadChain(3, 1.0f);
    // A column down the ladder: each member 0.644 below the one before it, the level over.
    for (size_t i = 0; i < 3; ++i) at(i).setPosition({0.55f, -0.644f * static_cast<float>(i), 68.25f});
    // Raised before any further frame, since a single line-up pass would already pull the column
    // to the leader's height.
    LevelEvents::of(world()).ladderEnded.raise();
    frames(3);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(at(i).position(), glm::vec3(0.55f, -0.644f * static_cast<float>(i), 68.25f)) << i;
}

TEST_F(ChainTest, SpacingAndLineUpBlendTheRotationByATenthPerFrame) {
    loadChain(2, 1.0f);
    at(0).setRotation(glm::angleAxis(0.4f, glm::vec3(0, 1, 0)));
    frames(1);
    const glm::quat q = at(1).rotation();
    // The full turn is 0.4, so a tenth is 0.04. A normalised lerp is not exactly linear in the
    // angle, which is why the tolerance is wider here.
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
    // One spacing of 0.2 behind the leader gives 9.8. If the empty entry still held a place in the
    // file, the last member would stand at 9.6.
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
    // Opens a gap of 3 to member 1, so a chain that still ran would visibly move it.
    at(0).setPosition({0, 0, 12});
    frames(5);
    EXPECT_EQ(at(1).position(), glm::vec3(0, 0, 9));
    EXPECT_EQ(at(2).position(), glm::vec3(0, 0, 8));
}

// ---- The start of every level ----

class CalmStartTest : public flowtest::FlowTest, public ::testing::WithParamInterface<int> {};

TEST_P(CalmStartTest, NoMemberLeavesTheTrackInTheFirstThreeSeconds) {
    flowtest::GameRun run(data.path());
    // Has to be set before boot(), which starts the game with these options.
    LaunchOptions::of(run.world()).level = GetParam();
    run.boot();
    // A tap takes three steps, each written to the input in turn: finger down, finger ended, then
    // no touches. The frames between them let the game see the press and the release separately.
    eng::Touch start;
    start.position = {360.0f, 400.0f};
    run.world().input().setTouches({start});
    run.frames(1);
    start.phase = eng::TouchPhase::Ended;
    run.world().input().setTouches({start});
    run.frames(1);
    run.world().input().setTouches({});
    float widest = 0.0f;
    // 180 frames are three seconds at 60 frames per second. The members are looked up by tag again
    // in each frame, so the widest position also covers members that join on the way.
    for (int frame = 0; frame < 180; ++frame) {
        run.frames(1);
        for (eng::Entity* member : run.world().findAllWithTag(Tag::StackMan))
            widest = std::max(widest, std::fabs(member->transform().position().x));
    }
    EXPECT_LE(widest, 1.3f) << "the file fans out sideways";
}

// The end of Range is excluded, so this runs levels 1 to 17.
INSTANTIATE_TEST_SUITE_P(Levels, CalmStartTest, ::testing::Range(1, 18));

}  // namespace
