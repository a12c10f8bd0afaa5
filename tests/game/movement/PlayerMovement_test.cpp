/*
 * Checks how the leader is driven: forward speed, drag steering, the turn back to straight, input
 * pauses, boosts, hold-to-run input and level-end driving. The tests load a scene, start play, set
 * the finger state for the coming frames, step the world and compare positions, yaw and speed. A
 * probe component reads the leader in the middle of the frame, because the yaw after a full step
 * already includes part of the turn back. Speeds and timings are checked against hand-computed
 * frame counts at 60 frames a second.
 */
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "game/common/Vocabulary.h"
#include "game/crowd/PlacementBehaviour.h"
#include "tests/game/movement/MovementTestScene.h"

namespace {

using movetest::kFrame;
using movetest::MovementTest;
using movetest::SceneOptions;

constexpr float kDegPerRad = 57.29577951308232f;

glm::quat yawQuat(float degrees) { return glm::angleAxis(degrees / kDegPerRad, glm::vec3(0, 1, 0)); }
// Holds only for a rotation purely about the y axis, where y and w are the sine and cosine of half
// the angle. Any pitch or roll would make the result wrong.
float yawOf(const eng::Transform& t) {
    const glm::quat q = t.rotation();
    return 2.0f * std::atan2(q.y, q.w) * kDegPerRad;
}

// Records the leader's pose right after the drive's Update (it is created after the drive, so its
// Update runs later in the frame), before the turn back to straight in LateUpdate.
class DriveProbe : public eng::Component {
public:
    eng::EntityRef watched;
    // Starting as NaN makes a comparison fail if the probe never ran, where zeros could pass by
    // chance.
    glm::vec3 position{NAN};
    float yaw = NAN;
    void Update() override {
        // If the watched entity is gone, the last recorded values stay.
        if (eng::Entity* e = watched.get()) {
            position = e->transform().position();
            yaw = yawOf(e->transform());
        }
    }
};

class DriveTest : public MovementTest {
protected:
    void loadPlaying(SceneOptions options = {}) {
        // Has to come first: the roster, the GameManager and the drive used below are created by
        // loading.
        load(options);
        play();
        // Starts the leader at zero yaw. Tests that need another yaw must set it after this
        // function returns.
        leader().transform().setRotation(glm::quat(1, 0, 0, 0));
        probe_ = world().createEntity("Probe")->addComponent<DriveProbe>();
        probe_->watched = &leader();
    }
    eng::Entity& leader() { return *member(0); }
    DriveProbe& probe() { return *probe_; }

private:
    DriveProbe* probe_ = nullptr;
};

// ---- The first frame and the speeds ----

TEST_F(DriveTest, FirstFrameSetsTheStandardSpeedAndTheSteeringBounds) {
    // Play has not started, so these values have to be set by the first frame alone.
    load();
    EXPECT_FLOAT_EQ(movement().speed, PlayerMovement::kDefaultMoveSpeed);
    EXPECT_FLOAT_EQ(movement().limit, 2.0f);
    EXPECT_FLOAT_EQ(movement().clamp, 1.06f);
    EXPECT_FLOAT_EQ(movement().inputActivator, 1.0f);
    // The scene does not give the drive a leader, so this reference must have been filled from the
    // roster.
    EXPECT_EQ(movement().mainCharacter.get(), member(0)) << "the roster names the leader";
}

struct SpeedCase {
    const char* name;
    // A member function pointer lets one test body call any of the section setters.
    void (PlayerMovement::*set)();
    float expected;
};

class SpeedTest : public DriveTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedTest, EachSectionHasItsSpeed) {
    load(SceneOptions{.remote = true});
    // Only the standard section is expected to follow this value; the other cases keep their own
    // speeds.
    RemoteManager::instance->moveSpeed = 5.0f;  // a tuned standard speed
    // A marker that matches no expected speed, so a setter that does nothing fails.
    movement().speed = 1.0f;
    (movement().*GetParam().set)();
    EXPECT_FLOAT_EQ(movement().speed, GetParam().expected);
}

// The level-end value is the one for the three members this scene has by default.
INSTANTIATE_TEST_SUITE_P(Sections, SpeedTest,
                         ::testing::Values(SpeedCase{"Standard", &PlayerMovement::StandartSpeed, 5.0f},
                                           SpeedCase{"ColorArea", &PlayerMovement::ColorAreaSpeed, 2.45f},
                                           SpeedCase{"Fly", &PlayerMovement::FlySpeed, 5.8f},
                                           SpeedCase{"LevelEnd", &PlayerMovement::SetLevelEndSpeedDependsOnCount,
                                                     2.85f}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Steering ----

struct SteerCase {
    const char* name;
    float startX;
    float startYaw;  // degrees, right positive
    float drag;      // pixels this frame
    // Sideways position after the bounds are applied.
    float endX;
    float yawChange;  // degrees, before the turn back to straight
};

class SteerTest : public DriveTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(SteerTest, DragMovesSidewaysAndYawsWithinTheBounds) {
    const SteerCase c = GetParam();
    loadPlaying();
    // The pose is set after loadPlaying(), which would otherwise reset the rotation.
    leader().transform().setPosition({c.startX, 0.0f, 0.0f});
    leader().transform().setRotation(yawQuat(c.startYaw));
    touch(eng::TouchPhase::Moved, c.drag);
    frames(1);
    // Read from the probe because LateUpdate takes up to 80 / 60 = 1.33 degrees off the yaw before
    // the step returns.
    EXPECT_NEAR(probe().position.x, c.endX, 1e-5f);
    EXPECT_NEAR(probe().position.z, PlayerMovement::kDefaultMoveSpeed * kFrame, 1e-5f) << "forward goes on";
    EXPECT_NEAR(probe().yaw - c.startYaw, c.yawChange, 1e-3f);
    EXPECT_EQ(logCount("moved", "diag"), 1);
    EXPECT_EQ(logCount("moved"), 0) << "a diagnostic, not a log line";
}

// A drag of 30 px in 1/60 s at gain 0.25: 0.125 sideways; the yaw uses clamp(30, -2, 2) = 2: 2 * 200 / 60.
constexpr float kFullYaw = 2.0f * 200.0f / 60.0f;

// Outward from 1.07 the drag would reach 1.195, so it is cut to 1.079 and adds no yaw; inward it
// gives 1.07 - 0.125 = 0.945 with full yaw. The yaw gate lies between 28 and 30 degrees and is
// tested before the step: from 28 the full 6.67 degrees are added, from 30 only the way back is
// open.
INSTANTIATE_TEST_SUITE_P(
    Drags, SteerTest,
    ::testing::Values(SteerCase{"Right", 0.0f, 0.0f, 30.0f, 0.125f, kFullYaw},
                      SteerCase{"Left", 0.0f, 0.0f, -30.0f, -0.125f, -kFullYaw},
                      SteerCase{"SmallDragBelowTheYawLimit", 0.0f, 0.0f, 1.2f, 0.005f, 1.2f * 200.0f / 60.0f},
                      SteerCase{"RightEdgeClampsWithoutYaw", 1.07f, 0.0f, 30.0f, 1.079f, 0.0f},
                      SteerCase{"LeftDragFromTheRightEdgeStillYaws", 1.07f, 0.0f, -30.0f, 0.945f, -kFullYaw},
                      SteerCase{"LeftEdgeClampsWithoutYaw", -1.07f, 0.0f, -30.0f, -1.079f, 0.0f},
                      SteerCase{"PastTheYawGateRight", 0.0f, 30.0f, 30.0f, 0.125f, 0.0f},
                      SteerCase{"BackFromTheYawGate", 0.0f, 30.0f, -30.0f, -0.125f, -kFullYaw},
                      SteerCase{"PastTheYawGateLeft", 0.0f, -30.0f, -30.0f, -0.125f, 0.0f},
                      SteerCase{"JustInsideTheYawGate", 0.0f, 28.0f, 30.0f, 0.125f, kFullYaw}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriveTest, AFingerThatDoesNotMoveSteersNothing) {
    loadPlaying();
    for (eng::TouchPhase phase : {eng::TouchPhase::Began, eng::TouchPhase::Stationary}) {
        // Read again for each phase, since the leader keeps running between them.
        const float zBefore = leader().transform().position().z;
        touch(phase, 30.0f);  // a delta with the wrong phase must not count either
        frames(1);
        EXPECT_FLOAT_EQ(probe().position.x, 0.0f);
        EXPECT_FLOAT_EQ(probe().yaw, 0.0f);
        EXPECT_NEAR(probe().position.z - zBefore, PlayerMovement::kDefaultMoveSpeed * kFrame, 1e-5f);
    }
    EXPECT_EQ(logCount("moved", "diag"), 0);
}

TEST_F(DriveTest, OnlyTheFirstTouchSteers) {
    loadPlaying();
    // Set directly on the input because the touch() helper supplies a single finger. The moving
    // finger comes second and must be ignored.
    eng::Touch first, second;
    first.phase = eng::TouchPhase::Stationary;
    second.phase = eng::TouchPhase::Moved;
    second.deltaPosition = {30.0f, 0.0f};
    world().input().setTouches({first, second});
    frames(1);
    EXPECT_FLOAT_EQ(probe().position.x, 0.0f);
}

TEST_F(DriveTest, NothingMovesBeforePlayOrWithoutALeader) {
    load();
    // The drag stays set for all the frames below, so in both halves there is steering input that
    // must be refused.
    touch(eng::TouchPhase::Moved, 30.0f);
    frames(5);
    EXPECT_EQ(positionOf(0), glm::vec3(0.0f)) << "not playing yet";

    play();
    // Clears only the drive's reference; the leader stays in the roster, so its position can still
    // be read.
    movement().mainCharacter = nullptr;
    frames(5);
    EXPECT_EQ(positionOf(0), glm::vec3(0.0f)) << "no leader";
}

TEST_F(DriveTest, TheLeaderTurnsBackToStraightAt80DegreesASecond) {
    loadPlaying();
    // With no forward motion and no touch, the turn back is the only thing acting on the leader.
    movement().speed = 0.0f;
    leader().transform().setRotation(yawQuat(10.0f));
    frames(1);
    EXPECT_NEAR(yawOf(leader().transform()), 10.0f - 80.0f * kFrame, 1e-3f);
    // Seven frames turn 7 * 80 / 60 = 9.33 of the 10 degrees.
    frames(6);
    EXPECT_GT(yawOf(leader().transform()), 0.0f) << "7 frames are not yet 10 / 80 s";
    // Nine frames could turn 12 degrees, so the turn must stop at zero and not swing to the other
    // side.
    frames(2);
    const glm::quat q = leader().transform().rotation();
    EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-6f) << "straight after 10 / 80 s, and stays there";
    EXPECT_FLOAT_EQ(yawOf(leader().transform()), 0.0f);
}

// ---- Input pause ----

TEST_F(DriveTest, InputPauseIgnoresDragsForASecondWhileTheLeaderRunsOn) {
    loadPlaying();
    movement().startRoutine(movement().DisableEnableInputForASecond());
    // The drag is held through the whole pause, so sideways movement starts as soon as input
    // returns.
    touch(eng::TouchPhase::Moved, 30.0f);
    frames(30);
    EXPECT_FLOAT_EQ(leader().transform().position().x, 0.0f);
    EXPECT_FLOAT_EQ(probe().yaw, 0.0f);
    EXPECT_NEAR(leader().transform().position().z, 30 * PlayerMovement::kDefaultMoveSpeed * kFrame, 1e-4f);
    // 61 frames in total, just past one second, which leaves time for a frame that steers.
    frames(31);
    EXPECT_FLOAT_EQ(movement().inputActivator, 1.0f);
    EXPECT_GT(leader().transform().position().x, 0.0f) << "drags steer again";
}

// Pauses neither add up nor extend each other. They start at 0 and 0.5 s; input is still off at
// 0.95 s and back on at 1.05 s, although the second would last until 1.5 s. The last sample, at
// 1.55 s, shows that the second one's end changes nothing.
TEST_F(DriveTest, OverlappingPausesEndOneSecondAfterTheFirstBegan) {
    loadPlaying();
    movement().startRoutine(movement().DisableEnableInputForASecond());
    seconds(0.5f);
    movement().startRoutine(movement().DisableEnableInputForASecond());
    seconds(0.45f);
    EXPECT_FLOAT_EQ(movement().inputActivator, 0.0f);
    seconds(0.1f);
    EXPECT_FLOAT_EQ(movement().inputActivator, 1.0f) << "the first pause's end";
    seconds(0.5f);
    EXPECT_FLOAT_EQ(movement().inputActivator, 1.0f);
}

// ---- Boost ----

TEST_F(DriveTest, BoostRisesToItsTargetAndRestoresTheStandardSpeed) {
    loadPlaying();
    const float boosted = PlayerMovement::kDefaultMoveSpeed * 1.24f;
    movement().startRoutine(movement().BoostMe());
    // Seven frames are about 0.117 s, just past the 0.1 s rise.
    frames(7);
    EXPECT_NEAR(movement().speed, boosted, 1e-4f) << "reached within 0.1 s";
    frames(8);  // 0.25 s
    EXPECT_NEAR(movement().speed, boosted, 1e-4f);
    // 21 frames in total, so the speed is restored somewhere between 0.25 and 0.35 s.
    frames(6);  // 0.35 s
    EXPECT_FLOAT_EQ(movement().speed, PlayerMovement::kDefaultMoveSpeed);
}

TEST_F(DriveTest, EachBoostRestoresTheStandardSpeedAfterItsOwnStart) {
    loadPlaying();
    const float boosted = PlayerMovement::kDefaultMoveSpeed * 1.24f;
    movement().startRoutine(movement().BoostMe());
    seconds(0.15f);
    // The target is 1.24 times the standard speed, not the current one; otherwise two boosts would
    // multiply to about 1.54.
    movement().startRoutine(movement().BoostMe());  // from the boosted speed to the same target
    seconds(0.05f);
    EXPECT_NEAR(movement().speed, boosted, 1e-4f);
    movement().ColorAreaSpeed();  // another element changes the speed meanwhile
    seconds(0.12f);               // 0.32 s: the first boost is over
    EXPECT_FLOAT_EQ(movement().speed, PlayerMovement::kDefaultMoveSpeed);
    // Changed once more so that the second boost's restore can be seen; without this the speed
    // would already be standard.
    movement().ColorAreaSpeed();
    seconds(0.15f);  // 0.47 s: the second one is over too
    EXPECT_FLOAT_EQ(movement().speed, PlayerMovement::kDefaultMoveSpeed);
}

// ---- Hold-to-run input ----

class HoldToRunTest : public DriveTest {
protected:
    void SetUp() override {
        // The stackman template supplies the animators these tests read, and the RemoteManager
        // holds the switch for this input mode, so both must be in the scene before the next line.
        loadPlaying(SceneOptions{.stackmen = true, .remote = true});
        RemoteManager::instance->quillonInput = true;
    }
    eng::Animator& animatorOf(size_t i) { return *member(i)->getComponent<eng::Animator>(); }
};

TEST_F(HoldToRunTest, LiftingTheFingerStopsTheWholeCrowd) {
    touch(eng::TouchPhase::Stationary);
    frames(10);
    lift();
    // The stop gets one frame to take effect before the positions are recorded; after that they
    // must not change at all.
    frames(1);
    const glm::vec3 leaderAt = positionOf(0), lastAt = positionOf(2);
    frames(20);
    EXPECT_EQ(positionOf(0), leaderAt);
    EXPECT_EQ(positionOf(2), lastAt) << "the follow chain is off";
    EXPECT_FALSE(chain().enabled());
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(animatorOf(i).getBool(Anim::waitIdle)) << i;
        EXPECT_FALSE(animatorOf(i).getBool(Anim::Run)) << i;
    }
}

TEST_F(HoldToRunTest, TouchingRunsTheCrowdAtFullAnimationSpeed) {
    lift();
    frames(2);
    // Imitates a member whose animation was frozen, so the touch has to bring its speed back to 1.
    animatorOf(1).setSpeed(0.0f);
    touch(eng::TouchPhase::Stationary);
    const float zBefore = positionOf(0).z;
    frames(1);
    EXPECT_NEAR(positionOf(0).z - zBefore, PlayerMovement::kDefaultMoveSpeed * kFrame, 1e-5f);
    EXPECT_TRUE(chain().enabled());
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(animatorOf(i).getBool(Anim::Run)) << i;
        EXPECT_FLOAT_EQ(animatorOf(i).speed(), 1.0f) << i;
    }
}

TEST_F(HoldToRunTest, SneakingMembersFreezeWhileTheFingerIsLifted) {
    touch(eng::TouchPhase::Stationary);
    member(1)->getComponent<PlacementBehaviour>()->SetAnimToSneak();
    // Gives the animator time to enter the sneak state. The assertion below confirms it, because
    // the freeze applies only to members in that state.
    frames(2);
    ASSERT_TRUE(animatorOf(1).isInState(Anim::SneakState));
    lift();
    frames(1);
    EXPECT_FLOAT_EQ(animatorOf(1).speed(), 0.0f);
    EXPECT_FLOAT_EQ(animatorOf(0).speed(), 1.0f) << "members that are not sneaking keep moving";
    EXPECT_EQ(logCount("HIDINGGGGGGGGGGGG"), 1);
    // Touching again must unfreeze the sneaking member within a single frame.
    touch(eng::TouchPhase::Stationary);
    frames(1);
    EXPECT_FLOAT_EQ(animatorOf(1).speed(), 1.0f);
}

// ---- Level-end driving ----

class LevelEndDriveTest : public DriveTest {
protected:
    void SetUp() override {
        loadPlaying(SceneOptions{.stackmen = true, .remote = true});
        RemoteManager::instance->swerveSpeed = 1.0f;  // level-end steering ignores it
        // Switches the drive to its level-end rules, under which the leader runs only while a
        // finger is down.
        movement().isLevelEnd = true;
    }
};

TEST_F(LevelEndDriveTest, LiftedFingerStopsTheLeaderAndIdlesTheCrowd) {
    // No touch has been set yet, which counts as a lifted finger.
    frames(10);
    EXPECT_EQ(positionOf(0), glm::vec3(0.0f));
    EXPECT_TRUE(chain().isSnakeMovement);
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(member(i)->getComponent<eng::Animator>()->getBool(Anim::waitIdle));
}

TEST_F(LevelEndDriveTest, TouchRunsFasterWithItsOwnGainAndFixesTheSpacingForGood) {
    touch(eng::TouchPhase::Moved, 30.0f);
    frames(1);
    EXPECT_NEAR(probe().position.z, PlayerMovement::kDefaultMoveSpeed * kFrame * 1.4f, 1e-5f);
    // 30 / 60 * 0.25 = 0.125; with the tuned gain of 1 it would be 0.5.
    EXPECT_NEAR(probe().position.x, 30.0f * kFrame * 0.25f, 1e-5f);
    EXPECT_FALSE(chain().isSnakeMovement);
    EXPECT_TRUE(member(2)->getComponent<eng::Animator>()->getBool(Anim::Run));
    // A lift followed by a new touch is where the follow mode could be switched back on by
    // mistake.
    lift();
    frames(3);
    touch(eng::TouchPhase::Stationary);
    frames(1);
    EXPECT_FALSE(chain().isSnakeMovement) << "never set back";
}

}  // namespace
