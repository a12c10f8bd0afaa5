/*
 * Drives the camera rig through following, fly sections, the level end and the removal of passed
 * hazards, then checks the camera shake and the light. The tests load a scene with the rig, let
 * its two-second ease-in finish, call a rig method or move the leader, and compare transforms
 * after a set time. Where another motion is measured, the target is often cleared first, because
 * following would pull the rig at the same time. Expected positions are mostly relative to a pose
 * read just before the action, so that reading has to stay ahead of the call.
 */
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/particles/ParticleEffect.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneLoader.h"
#include "game/common/Vocabulary.h"
#include "game/movement/scr_camerashake.h"
#include "tests/game/movement/MovementTestScene.h"

namespace {

using movetest::kFrame;
using movetest::MovementTest;
using movetest::SceneOptions;
using nlohmann::json;

// Turns an angle from the 0 to 360 range into a signed one: 350 becomes -10, while 180 stays 180.
float signedAngle(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

class RigTest : public MovementTest {
protected:
    void loadRig() {
        // Without the drive the leader stays where a test puts it, so the rig's motion is the only
        // one measured.
        load(SceneOptions{.members = 2, .drive = false, .rig = true});
        seconds(2.1f);  // past the ease-in
    }
    eng::Transform& rigTransform() { return rig().transform(); }
    eng::Camera& camera() { return *eng::Camera::main(world()); }
    // Dereferences the rig's own reference, so a scene with the rig must be loaded first.
    eng::Entity& badge() { return *rig().counterSprite.get(); }
    eng::Entity& leader() { return *member(0); }
    eng::Entity* spawn(const json& desc) {
        std::vector<std::string> errors;
        eng::Entity* e = eng::SceneLoader::build(world(), "rig-test", desc, nullptr, errors);
        // Loader errors fail the test but do not stop it, and the entity is still returned.
        for (const std::string& err : errors) ADD_FAILURE() << err;
        return e;
    }
};

// ---- Following ----

TEST_F(RigTest, EasesIntoFollowingOverTwoSeconds) {
    load(SceneOptions{.members = 2, .drive = false, .rig = true});
    // load() has already run one frame, so the value may be slightly above its start.
    EXPECT_LT(rig().smoothSpeed, 0.02f) << "starts from 0.01";
    seconds(1.0f);
    EXPECT_GT(rig().smoothSpeed, 0.02f);
    EXPECT_LT(rig().smoothSpeed, 0.125f);
    // 2.05 s in total, just past the two-second ease, so the final rate must be reached exactly.
    seconds(1.05f);
    EXPECT_FLOAT_EQ(rig().smoothSpeed, 0.125f);
}

class FollowFractionTest : public RigTest, public ::testing::WithParamInterface<float> {};

TEST_P(FollowFractionTest, CoversAnEighthOfTheRemainingDistanceEachFrameAtAnyFrameRate) {
    loadRig();
    leader().transform().setPosition({0.5f, 0.2f, 20.0f});
    const glm::vec3 offset = rig().offset;
    // The goal's y and z are the leader's plus the offset, but its x is the offset alone: the
    // leader's 0.5 sideways must not shift the rig.
    const glm::vec3 desired(offset.x, 0.2f + offset.y, 20.0f + offset.z);  // x stays absolute
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 before = rigTransform().position();
        frames(1, GetParam());
        // Measured from the position before this frame, so errors do not add up. The fraction is
        // not scaled by frame time: a gap of 8 shrinks to 7 and then to 6.125 at 30, 60 or 120
        // frames a second alike.
        const glm::vec3 expected = before + (desired - before) * 0.125f;
        EXPECT_LT(glm::distance(rigTransform().position(), expected), 1e-4f) << "frame " << i;
    }
    // The badge has no smoothing: it is already exactly 0.73 above the leader while the rig still
    // lags behind.
    EXPECT_LT(glm::distance(badge().transform().position(), glm::vec3(0.5f, 0.2f + 0.73f, 20.0f)), 1e-5f)
        << "the badge rides above the leader";
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, FollowFractionTest, ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f));

struct ViewCase {
    float x;
    // Copied to the rig's isFinish, which cancels the widening on the right side only.
    bool finish;
    float goal;
};

class FieldOfViewTest : public RigTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(FieldOfViewTest, WidensNearTheSidesOfTheTrack) {
    const ViewCase c = GetParam();
    loadRig();
    // A known start of 60 makes the cases with goal 60 prove that nothing changes.
    camera().fieldOfView = 60.0f;
    rig().isFinish = c.finish;
    leader().transform().setPosition({c.x, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(rig().fieldOfViewGoal(c.x), c.goal);
    frames(1);
    // Unlike following, the step grows with frame time: for a goal of 70 it is 10 / 60, giving
    // about 60.167 after one frame.
    EXPECT_NEAR(camera().fieldOfView, 60.0f + (c.goal - 60.0f) * kFrame, 1e-4f);
}

// The limit is exclusive: 0.8 on either side still gives 60, and 0.9 gives 70.
INSTANTIATE_TEST_SUITE_P(Positions, FieldOfViewTest,
                         ::testing::Values(ViewCase{-0.9f, false, 70.0f}, ViewCase{0.9f, false, 70.0f},
                                           ViewCase{0.9f, true, 60.0f}, ViewCase{-0.9f, true, 70.0f},
                                           ViewCase{0.5f, false, 60.0f}, ViewCase{-0.8f, false, 60.0f},
                                           ViewCase{0.8f, false, 60.0f}));

TEST_F(RigTest, WithoutATargetOnlyTheEndTargetEasingRuns) {
    loadRig();
    rig().target = nullptr;
    const glm::vec3 before = rigTransform().position();
    camera().fieldOfView = 60.0f;
    // A spot that would both move the rig and widen the view if the leader were still followed.
    leader().transform().setPosition({-0.9f, 0, 30});
    frames(5);
    EXPECT_EQ(rigTransform().position(), before);
    EXPECT_FLOAT_EQ(camera().fieldOfView, 60.0f);

    eng::Entity* end = spawn({{"name", "EndTarget"}, {"position", {0, 6, 50}}});
    rig().endTarget = end;
    frames(1);
    // The height eases towards one unit below the end target, here 5, covering 0.8 times the frame
    // time of the gap, or about 1.3 percent in this frame.
    const float y = before.y + (6.0f - 1.0f - before.y) * kFrame * 0.8f;
    EXPECT_NEAR(rigTransform().position().y, y, 1e-5f);
    EXPECT_FLOAT_EQ(rigTransform().position().z, before.z) << "only the height eases";
}

// ---- Fly sections ----

TEST_F(RigTest, FlyModeIsEnteredOnceAndLeftOnce) {
    // Loaded by hand and not through loadRig(), because fly mode changes the speed of the drive,
    // which loadRig() leaves out.
    load(SceneOptions{.members = 2, .drive = true, .rig = true});
    seconds(2.1f);
    eng::ParticleEffect* wind = rig().wind.get();
    ASSERT_NE(wind, nullptr);

    rig().FlyMode();
    EXPECT_FLOAT_EQ(movement().speed, PlayerMovement::kFlySpeed);
    // Set on entry and cleared on exit; it tells whether the rig is in a fly section.
    EXPECT_TRUE(rig().oneTime);
    EXPECT_TRUE(wind->isPlaying());
    // A marker speed: if the repeated call acted again, it would overwrite this value.
    movement().speed = 1.0f;
    rig().FlyMode();  // the next member through the fly area
    EXPECT_FLOAT_EQ(movement().speed, 1.0f) << "no second speed change";
    // Just past the one-second ease of both offsets and of the pitch, which goes to 14 degrees
    // here and back to 24 on exit.
    seconds(1.05f);
    EXPECT_FLOAT_EQ(rig().yAmount, -1.0f);
    EXPECT_FLOAT_EQ(rig().zAmonut, -1.5f);
    EXPECT_NEAR(signedAngle(rigTransform().eulerAngles().x), 14.0f, 0.05f);

    rig().ExitFlyMode();
    EXPECT_FLOAT_EQ(movement().speed, PlayerMovement::kDefaultMoveSpeed);
    EXPECT_FALSE(rig().oneTime);
    EXPECT_FALSE(wind->isPlaying());
    movement().speed = 1.0f;
    rig().ExitFlyMode();
    EXPECT_FLOAT_EQ(movement().speed, 1.0f) << "no second exit";
    seconds(1.05f);
    EXPECT_FLOAT_EQ(rig().yAmount, 0.0f);
    EXPECT_FLOAT_EQ(rig().zAmonut, 0.0f);
    EXPECT_NEAR(signedAngle(rigTransform().eulerAngles().x), 24.0f, 0.05f);
}

TEST_F(RigTest, FlyingLowersAndClosesInTheRig) {
    loadRig();
    rig().FlyMode();
    // The offsets take the first second. Following then has about 120 frames, each leaving 0.875
    // of the gap, so what remains is far below the tolerance.
    seconds(3.0f);
    const glm::vec3 at = leader().transform().position();
    EXPECT_NEAR(rigTransform().position().y, at.y + rig().offset.y - 1.0f, 1e-3f);
    EXPECT_NEAR(rigTransform().position().z, at.z + rig().offset.z - 1.5f, 1e-3f);
}

// ---- Level end ----

TEST_F(RigTest, StopTheCameraMovesTheRigForwardOnlyOnce) {
    loadRig();
    const float z = rigTransform().position().z;
    // The calls overlap in time. If each one started its own move, the rig would end up to three
    // units ahead instead of one.
    for (int i = 0; i < 3; ++i) {
        rig().StopTheCamera();
        seconds(0.1f);
    }
    seconds(0.4f);
    EXPECT_NEAR(rigTransform().position().z, z + 1.0f, 1e-4f);
    EXPECT_TRUE(rig().isFinish);
    EXPECT_FALSE(rig().enabled()) << "following and field-of-view changes stop";
    EXPECT_EQ(badge().transform().localScale(), glm::vec3(0.0f));
}

TEST_F(RigTest, ActivateCameraShowsTheBadgeAndFollowsAtFullRate) {
    loadRig();
    // Zeroed along with the badge scale, so the values checked below can only come from
    // ActivateCamera().
    rig().smoothSpeed = 0.0f;
    badge().transform().setLocalScale(glm::vec3(0.0f));
    rig().ActivateCamera();
    EXPECT_FLOAT_EQ(rig().smoothSpeed, 0.125f);
    seconds(0.8f);
    EXPECT_LT(glm::distance(badge().transform().localScale(), CameraFollow::kBadgeScale), 1e-6f);
}

TEST_F(RigTest, LevelEndTurnsTheRigToFaceTheCrowdAndShowsTheHoldHint) {
    loadRig();
    // Its height, scale and facing all differ from the expected result, so the checks below show
    // that the call changed them, and did so before any frame ran.
    eng::Entity* texts = spawn({{"name", "Texts"}, {"position", {0, 1, 0}}, {"scale", {2, 2, 2}},
                                {"components", {{{"type", "RemindManager"}}}}});
    eng::Entity* hint = rig().tapHoldUI.get();
    ASSERT_NE(hint, nullptr);
    const glm::vec3 before = rigTransform().position();
    // This is the x component of the quaternion, not an angle. For a plain pitch of 24 degrees it
    // is about 0.21.
    const float qx = rigTransform().rotation().x;

    rig().LevelEndCameraAction();
    EXPECT_FALSE(rig().target);
    EXPECT_NEAR(signedAngle(texts->transform().eulerAngles().y), 180.0f, 1e-3f);
    EXPECT_NEAR(texts->transform().position().y, 1.3f, 1e-5f);
    EXPECT_EQ(texts->transform().localScale(), glm::vec3(3.0f));
    EXPECT_NEAR(signedAngle(badge().transform().eulerAngles().y), 180.0f, 1e-3f) << "the badge faces the camera too";
    seconds(0.65f);
    EXPECT_LT(glm::distance(rigTransform().position(), before + glm::vec3(0, 0.8f, 9)), 1e-4f);
    // Adding that component to 40 moves the goal pitch by less than a degree.
    const glm::quat facing = eng::quatFromEuler({40.0f + qx, 180.0f, 0.0f});
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::fabs(glm::dot(rigTransform().rotation(), facing)), 1.0f, 1e-5f);
    EXPECT_FALSE(hint->activeSelf());
    // The hint is sampled at 0.65, 2.05, 5.95 and 6.05 s: hidden, shown, still shown, hidden
    // again.
    seconds(1.4f);  // 2.05 s
    EXPECT_TRUE(hint->activeSelf());
    seconds(3.9f);  // 5.95 s
    EXPECT_TRUE(hint->activeSelf());
    seconds(0.1f);
    EXPECT_FALSE(hint->activeSelf());
}

// The level ends (won or lost) before or while the hold hint shows: from then on it stays hidden,
// under the panel that covers the screen.
struct HintCase {
    const char* name;
    float endsAfter;  // seconds after the level end's camera move
    bool won;
};

class HoldHintTest : public RigTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(HoldHintTest, NeverShowsOnceTheLevelIsOver) {
    const HintCase c = GetParam();
    loadRig();
    // Puts the level in its running state, which Endgame() or FailLevel() then ends.
    play();
    eng::Entity* hint = rig().tapHoldUI.get();
    ASSERT_NE(hint, nullptr);
    rig().LevelEndCameraAction();
    seconds(c.endsAfter);
    if (c.won) {
        rig().Endgame();
    } else {
        GameManager::instance->FailLevel();
    }
    // Seven seconds of samples cover the whole span in which the hint would show, up to about 6 s,
    // even when the level ends at 1 s. The first sample comes 0.1 s after the end, so a shown hint
    // must vanish within that time.
    for (int i = 0; i < 70; ++i) {
        seconds(0.1f);
        ASSERT_FALSE(hint->activeSelf()) << "at " << c.endsAfter + 0.1f * (i + 1) << " s";
    }
}

// An end at 3 s falls while the hint is up, so it must be hidden; an end at 1 s comes before, so
// its pending appearance must be cancelled.
INSTANTIATE_TEST_SUITE_P(Ends, HoldHintTest,
                         ::testing::Values(HintCase{"WonWhileShown", 3.0f, true},
                                           HintCase{"WonBeforeItShows", 1.0f, true},
                                           HintCase{"LostWhileShown", 3.0f, false},
                                           HintCase{"LostBeforeItShows", 1.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigTest, EndRotationDropsTheRigBelowTheLadder) {
    loadRig();
    rig().target = nullptr;
    const glm::vec3 before = rigTransform().position();
    rig().EndRotation();
    seconds(0.65f);
    // The move is relative to the pose at the call: 5.7 down and 3 forward.
    EXPECT_LT(glm::distance(rigTransform().position(), before + glm::vec3(0, -5.7f, 3)), 1e-4f);
    EXPECT_NEAR(signedAngle(rigTransform().eulerAngles().y), 180.0f, 1e-2f);
}

TEST_F(RigTest, EndgameCompletesTheLevelOnce) {
    loadRig();
    play();
    // The single haptic pulse and the single log line show that the repeated calls add nothing.
    for (int i = 0; i < 3; ++i) rig().Endgame();
    EXPECT_TRUE(rig().success);
    EXPECT_FALSE(GameManager::instance->isPlaying) << "completed";
    EXPECT_FLOAT_EQ(rig().offset.y, 1.59f);
    EXPECT_EQ(hapticCount("success"), 1);
    EXPECT_EQ(logCount("finish"), 1);
}

TEST_F(RigTest, BusPoseMovesTheRigThreeUnitsForward) {
    loadRig();
    // With no target to follow, the only change in z is the one from BusPose().
    rig().target = nullptr;
    const float z = rigTransform().position().z;
    rig().BusPose();
    seconds(1.05f);
    EXPECT_NEAR(rigTransform().position().z, z + 3.0f, 1e-4f);
}

// ---- Passed track elements ----

struct PassCase {
    const char* tag;
    // Whether the collider must be gone after the rig's volume has reached the element.
    bool switchedOff;
};

class PassedElementTest : public RigTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(PassedElementTest, TheRigsVolumeRemovesTheCollidersOfPassedHazards) {
    loadRig();
    rig().target = nullptr;
    // Created at z 100, away from the rig, so that contact begins only when the test moves it.
    eng::Entity* element = spawn({{"name", "Element"}, {"tag", GetParam().tag}, {"position", {0, 0.5, 100}},
                                  {"components", {{{"type", "BoxCollider"}, {"size", {1, 1, 0.3}}}}}});
    // Unlike the raw pointer, the reference can tell whether the entity was destroyed, so it is
    // checked before the pointer is used again.
    eng::EntityRef ref(element);
    frames(3);
    const auto* volume = rig().getComponent<eng::Collider>();
    // The collider's centre is in the rig's local space and has to be converted to world space
    // before the element is placed there.
    element->transform().setPosition(rigTransform().transformPoint(volume->center));
    frames(3);
    ASSERT_TRUE(ref) << "the entity itself stays";
    EXPECT_EQ(element->getComponent<eng::Collider>() == nullptr, GetParam().switchedOff);
}

// Gates, obstacles and enemies lose their colliders, while rings, crowd members and untagged
// elements keep them. The tag also names the test.
INSTANTIATE_TEST_SUITE_P(Tags, PassedElementTest,
                         ::testing::Values(PassCase{Tag::obstacle, true}, PassCase{Tag::ColorStageGate, true},
                                           PassCase{Tag::StackGroupObstacle, true}, PassCase{Tag::Enemy, true},
                                           PassCase{Tag::ColorRing, false}, PassCase{Tag::StackMan, false},
                                           PassCase{Tag::Untagged, false}),
                         [](const auto& info) { return std::string(info.param.tag); });

// ---- Shake and light ----

TEST_F(RigTest, AShakeEndsExactlyWhereTheCameraRested) {
    loadRig();
    auto* shake = camera().getComponent<scr_camerashake>();
    ASSERT_NE(shake, nullptr);
    const glm::vec3 rest = shake->originalPos;
    EXPECT_EQ(camera().transform().localPosition(), rest);
    // Setting the remaining time is what starts the shake; it counts down to exactly zero.
    shake->shakeDuration = 0.5f;
    int shakenFrames = 0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        const glm::vec3 p = camera().transform().localPosition();
        if (p != rest) ++shakenFrames;
        EXPECT_LE(glm::distance(p, rest), shake->shakeAmount + 1e-5f);
    }
    // 0.5 s at 60 frames a second is 30 frames, with one frame of slack for rounding in the
    // countdown.
    EXPECT_NEAR(shakenFrames, 30, 1) << "about half a second";
    EXPECT_EQ(camera().transform().localPosition(), rest);
    // One pulse for the whole shake, not one per shaken frame.
    EXPECT_EQ(hapticCount("rigid"), 1);
    EXPECT_FLOAT_EQ(shake->shakeDuration, 0.0f);
}

TEST_F(RigTest, TheLevelEndTurnsTheLight) {
    loadRig();
    eng::Entity* light = spawn({{"name", "Light"}, {"rotation", {50, -30, 0}},
                                {"components", {{{"type", "DirectionalLight"}}, {{"type", "DirectionalLightManager"}}}}});
    // Read before the turn, because the goal is built from the components of this starting
    // rotation.
    const glm::quat q = light->transform().rotation();
    DirectionalLightManager::instance->RotateLight();
    seconds(1.05f);
    // x and z are quaternion components, at most 1 in size, so the goal's pitch and roll stay
    // within one degree and do not keep the 50 degrees set above.
    const glm::quat goal = eng::quatFromEuler({q.x, -130.0f, q.z});
    EXPECT_NEAR(std::fabs(glm::dot(light->transform().rotation(), goal)), 1.0f, 1e-5f);
}

}  // namespace
