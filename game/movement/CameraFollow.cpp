/*
 * Moves the camera rig in two ways: LateUpdate eases it towards the target every frame, and the
 * level-end and fly methods start tweens on it. The two must not drive the position together, so
 * StopTheCamera disables the component and LevelEndCameraAction clears the target before their
 * moves. Level events from Awake supply the target and hide the badge and the hint. The flags
 * oneTime, isFinish and success keep repeated calls from starting the same step again.
 */
#include "game/movement/CameraFollow.h"

#include <string>

#include <glm/common.hpp>

#include "engine/core/Haptics.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/particles/ParticleEffect.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/common/LevelEvents.h"
#include "game/common/Vocabulary.h"
#include "game/flow/GameManager.h"
#include "game/meta/RemindManager.h"
#include "game/movement/PlayerMovement.h"

namespace {

// The track elements whose colliders the rig switches off once it has passed them.
bool passedElementTag(const std::string& tag) {
    return tag == Tag::obstacle || tag == Tag::ColorStageGate || tag == Tag::StackGroupObstacle || tag == Tag::Enemy;
}

}  // namespace

void CameraFollow::Awake() {
    // A rig that does not get the service subscribes to nothing, so no level event reaches it.
    if (!instance.claim(*this)) return;
    // The roster names the leader this follows.
    LevelEvents::of(world()).leaderChanged.subscribe(*this, [this](eng::Entity* leader) { target = leader; });
    // A lost level leaves no count floating over the empty track, nor a finished ladder one over the column.
    auto hideBadge = [this] {
        if (counterSprite) eng::tween::scaleTo(counterSprite, 0.0f, kBadgeHideSeconds);
    };
    LevelEvents::of(world()).levelFailed.subscribe(*this, hideBadge);
    LevelEvents::of(world()).ladderEnded.subscribe(*this, hideBadge);
    // The hold hint never stays under the panel that ends the level.
    LevelEvents::of(world()).levelFailed.subscribe(*this, [this] {
        // Kept as a flag because TapHoldUIProcess may still be waiting and would otherwise show
        // the hint after this hides it.
        levelFailed_ = true;
        hideTapHoldHint();
    });
}

void CameraFollow::OnDestroy() { instance.release(*this); }

void CameraFollow::Start() {
    // Eases into following over the first two seconds.
    smoothSpeed = kStartSmoothSpeed;
    // The share of the gap closed per frame grows from 1% to 12.5%.
    eng::tween::to([this] { return smoothSpeed; }, [this](float v) { smoothSpeed = v; }, kFollowSmoothSpeed,
                   kEaseInSeconds, this);
}

float CameraFollow::fieldOfViewGoal(float targetX) const {
    // Beyond the left edge the view is always wide; beyond the right edge only until isFinish. So
    // x = -1 gives 70, x = 1 gives 70 and later 60, and exactly 0.8 on either side counts as
    // normal.
    const bool wide = targetX < -kEdgeX || (targetX > kEdgeX && !isFinish);
    return wide ? kWideFieldOfView : kNormalFieldOfView;
}

void CameraFollow::Update() {
    eng::Entity* followed = target.get();
    if (!followed) return;
    eng::Camera* camera = mainCamera();
    if (!camera) return;
    const float goal = fieldOfViewGoal(followed->transform().position().x);
    // The frame time serves as the fraction: at 1/60 s a gap of 10 degrees closes by about 0.17 in
    // the frame.
    camera->fieldOfView = glm::mix(camera->fieldOfView, goal, world().time().deltaTime);
}

void CameraFollow::LateUpdate() {
    eng::Transform& rig = transform();
    // A smoothSpeed of zero holds both the rig and the badge where they are.
    if (eng::Entity* followed = target.get(); followed && smoothSpeed != 0.0f) {
        const glm::vec3 at = followed->transform().position();
        // The target's x is left out, so the rig does not sway sideways with the leader.
        const glm::vec3 desired(offset.x, at.y + offset.y + yAmount, at.z + offset.z + zAmonut);
        rig.setPosition(glm::mix(rig.position(), desired, smoothSpeed));
        // The badge is placed without easing, so it stays exactly over the leader while the rig
        // lags behind.
        if (eng::Entity* badge = counterSprite.get()) badge->transform().setPosition(at + glm::vec3(0, kBadgeHeight, 0));
    }
    // Works with or without a target; with both set, it adjusts the height the follow step has
    // just written.
    if (eng::Entity* end = endTarget.get()) {
        const glm::vec3 p = rig.position();
        // x and z are the rig's own, so only the height moves: an end target at y = 5 draws the
        // rig to 4.
        const glm::vec3 goal(p.x, end->transform().position().y - kEndTargetDrop, p.z);
        rig.setPosition(glm::mix(p, goal, world().time().deltaTime * kEndTargetRate));
    }
}

void CameraFollow::OnTriggerEnter(eng::Collider& other) {
    // Only the collider is destroyed; its entity is not.
    if (passedElementTag(other.entity().tag())) world().destroy(&other);
}

eng::Camera* CameraFollow::mainCamera() {
    eng::Camera* camera = camera_.get();
    // The cached camera is looked up again when it is gone, no longer marked main, or inactive.
    if (!camera || !camera->isMain || !camera->isActiveAndEnabled()) {
        camera = eng::Camera::main(world());
        camera_ = camera;
    }
    return camera;
}

void CameraFollow::ActivateCamera() {
    smoothSpeed = kFollowSmoothSpeed;
    if (counterSprite) eng::tween::scaleTo(counterSprite, kBadgeScale, kBadgeShowSeconds);
}

void CameraFollow::StopTheCamera() {
    // Tested before isFinish is set, so a second call does not add another unit to z.
    if (!isFinish) eng::tween::moveZ(this, transform().position().z + kStopForward, kStopSeconds);
    isFinish = true;
    if (counterSprite) eng::tween::scaleTo(counterSprite, 0.0f, kBadgeHideSeconds);
    setEnabled(false);
}

void CameraFollow::BusPose() { eng::tween::moveZ(this, transform().position().z + kBusForward, kBusSeconds); }

void CameraFollow::FlyMode() {
    // FlySection calls this for each crowd member that enters, so only the first may start the
    // tweens and the speed change.
    if (oneTime) return;
    if (PlayerMovement::instance) PlayerMovement::instance->FlySpeed();
    if (eng::ParticleEffect* effect = wind.get()) effect->play();
    const glm::quat q = transform().rotation();
    eng::tween::rotateTo(this, glm::vec3(kFlyPitch, q.y, q.z), kTurnSeconds);
    // These tweens do not move the rig themselves: LateUpdate adds both amounts to its goal, which
    // ends 1 lower and 1.5 further back in z.
    eng::tween::to([this] { return yAmount; }, [this](float v) { yAmount = v; }, kFlyYAmount, kAmountSeconds, this);
    eng::tween::to([this] { return zAmonut; }, [this](float v) { zAmonut = v; }, kFlyZAmount, kAmountSeconds, this);
    oneTime = true;
}

void CameraFollow::ExitFlyMode() {
    // Members land one after another; after the first exit the rest are ignored until a new entry.
    if (!oneTime) return;
    if (PlayerMovement::instance) PlayerMovement::instance->StandartSpeed();
    if (eng::ParticleEffect* effect = wind.get()) effect->stop();
    const glm::quat q = transform().rotation();
    eng::tween::rotateTo(this, glm::vec3(kRunPitch, q.y, q.z), kTurnSeconds);
    eng::tween::to([this] { return yAmount; }, [this](float v) { yAmount = v; }, 0.0f, kAmountSeconds, this);
    eng::tween::to([this] { return zAmonut; }, [this](float v) { zAmonut = v; }, 0.0f, kAmountSeconds, this);
    oneTime = false;
}

void CameraFollow::LevelEndCameraAction() {
    // Cleared first, or LateUpdate would pull the rig back to the leader during the move below.
    target = nullptr;
    startRoutine(TapHoldUIProcess());
    const glm::quat q = transform().rotation();
    eng::tween::rotateTo(this, glm::vec3(kLevelEndPitch + q.x, kFacingBackYaw, q.z), kTurnSeconds);
    // The goal is fixed from the position at the call: a rig at (0, 2, 10) goes to (0, 2.8, 19).
    eng::tween::moveTo(this, transform().position() + kLevelEndMove, kTurnSeconds);
    // The floating texts and the count badge turn to face the camera, which now looks at the crowd
    // from the front (unturned, the badge's colour chip would show on the far side of the number).
    if (eng::Entity* badge = counterSprite.get()) badge->transform().setEulerAngles(glm::vec3(0.0f, kFacingBackYaw, 0.0f));
    if (RemindManager* remind = RemindManager::instance.get()) {
        eng::Transform& texts = remind->transform();
        texts.setEulerAngles(glm::vec3(0.0f, kFacingBackYaw, 0.0f));
        texts.setPosition(texts.position() + glm::vec3(0.0f, kRemindRaise, 0.0f));
        texts.setLocalScale(texts.localScale() * kRemindScale);
    }
}

eng::Routine CameraFollow::TapHoldUIProcess() {
    eng::Ref<CameraFollow> self(this);
    co_await eng::WaitSeconds{kTapHoldShowAfter};
    // The rig may be destroyed during a wait, so the handle is tested before any member is used.
    if (!self) co_return;
    // Not once the level is over: its panel covers the screen by then.
    if (eng::Entity* hint = tapHoldUI.get(); hint && !success && !levelFailed_) hint->setActive(true);
    co_await eng::WaitSeconds{kTapHoldShownFor};
    if (!self) co_return;
    hideTapHoldHint();
}

void CameraFollow::hideTapHoldHint() {
    if (eng::Entity* hint = tapHoldUI.get()) hint->setActive(false);
}

void CameraFollow::EndRotation() {
    const glm::quat q = transform().rotation();
    eng::tween::rotateTo(this, glm::vec3(q.x, kFacingBackYaw, q.z), kTurnSeconds);
    // Counted from where the rig stands now. After a finished LevelEndCameraAction the two moves
    // add up to -4.9 in y and 12 in z.
    eng::tween::moveTo(this, transform().position() + kEndRotationMove, kTurnSeconds);
}

void CameraFollow::Endgame() {
    if (success) return;
    eng::log("daskalşdsasdsagksadjgk");
    // Set before the event and CompleteLevel, so a call back into Endgame from either returns at
    // once.
    success = true;
    hideTapHoldHint();
    // The ladder scores the block reached (levels that end in the arena have no ladder).
    LevelEvents::of(world()).ladderEnded.raise();
    // The badge is already being hidden by then, through this rig's own ladderEnded subscription.
    if (GameManager::instance) GameManager::instance->CompleteLevel();
    offset.y = kEndgameOffsetY;
    eng::haptic(eng::HapticKind::Success);
}

void CameraFollow::Describe(eng::TypeBuilder<CameraFollow>& b) {
    b.field("target", &CameraFollow::target)
        .field("smoothSpeed", &CameraFollow::smoothSpeed)
        .field("offset", &CameraFollow::offset)
        .field("counterSprite", &CameraFollow::counterSprite)
        .field("endTarget", &CameraFollow::endTarget)
        .field("success", &CameraFollow::success)
        .field("yAmount", &CameraFollow::yAmount)
        .field("zAmonut", &CameraFollow::zAmonut)
        .field("oneTime", &CameraFollow::oneTime)
        .field("wind", &CameraFollow::wind)
        .field("tapHoldUI", &CameraFollow::tapHoldUI)
        .field("isFinish", &CameraFollow::isFinish);
    b.op("ActivateCamera", &CameraFollow::ActivateCamera)
        .op("StopTheCamera", &CameraFollow::StopTheCamera)
        .op("BusPose", &CameraFollow::BusPose)
        .op("FlyMode", &CameraFollow::FlyMode)
        .op("ExitFlyMode", &CameraFollow::ExitFlyMode)
        .op("LevelEndCameraAction", &CameraFollow::LevelEndCameraAction)
        .op("EndRotation", &CameraFollow::EndRotation)
        .op("Endgame", &CameraFollow::Endgame);
}
ENG_REGISTER_COMPONENT(CameraFollow);
