/*
 * Moves the crowd's leader: each Update picks one of three drive modes, which advances the leader
 * along world z and turns the first touch's drag into sideways movement and yaw, and LateUpdate
 * then turns it back towards straight. The leader arrives through the leaderChanged event; without
 * one nothing moves. The forward speed is a plain shared field that the speed methods, the boost
 * and SpeedChanger overwrite, so the last writer wins. Hold-to-run and level-end driving also
 * control the follow chain and the members' animations.
 */
#include "game/movement/PlayerMovement.h"

#include <algorithm>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "game/common/LevelEvents.h"
#include "game/common/Vocabulary.h"
#include "game/crowd/PlacementBehaviour.h"
#include "game/crowd/StackingManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/RemoteManager.h"
#include "game/movement/FollowMath.h"
#include "game/movement/SnakeMovement.h"

namespace {

// Read afresh at each call, but the result reaches `speed` only through StandartSpeed or BoostMe,
// so a later change of the tuning does not by itself alter the current speed.
float tunedMoveSpeed() {
    RemoteManager* remote = RemoteManager::instance.get();
    return remote ? remote->moveSpeed : PlayerMovement::kDefaultMoveSpeed;
}

float tunedSwerveSpeed() {
    RemoteManager* remote = RemoteManager::instance.get();
    return remote ? remote->swerveSpeed : PlayerMovement::kDefaultSwerveSpeed;
}

bool holdToRunInput() {
    RemoteManager* remote = RemoteManager::instance.get();
    return remote && remote->quillonInput;
}

bool isPlaying() {
    GameManager* game = GameManager::instance.get();
    return game && game->isPlaying;
}

// Runs `f` on the PlacementBehaviour of every live member of the crowd list.
template <class F>
void forEachMember(F&& f) {
    StackingManager* roster = StackingManager::instance.get();
    if (!roster) return;
    // The list is walked in place, so `f` must not add or remove members.
    for (const eng::EntityRef& ref : roster->myStackList) {
        eng::Entity* member = ref.get();
        if (!member) continue;
        if (PlacementBehaviour* placement = member->getComponent<PlacementBehaviour>()) f(*member, *placement);
    }
}

}  // namespace

void PlayerMovement::Awake() {
    // An instance that fails to claim the service stays unsubscribed, so leader changes do not
    // reach it.
    if (!instance.claim(*this)) return;
    // The roster names the leader this steers.
    LevelEvents::of(world()).leaderChanged.subscribe(*this, [this](eng::Entity* leader) { mainCharacter = leader; });
}

void PlayerMovement::OnDestroy() { instance.release(*this); }

void PlayerMovement::Start() {
    // Start replaces whatever these four fields held before, so a lasting change of their starting
    // values belongs in the constants or the remote tuning.
    StandartSpeed();
    limit = kStartLimit;
    clamp = kStartClamp;
    inputActivator = 1.0f;
}

void PlayerMovement::StandartSpeed() { speed = tunedMoveSpeed(); }

void PlayerMovement::ColorAreaSpeed() { speed = kColorAreaSpeed; }

void PlayerMovement::FlySpeed() { speed = kFlySpeed; }

void PlayerMovement::SetLevelEndSpeedDependsOnCount() { speed = kLevelEndSpeed; }

eng::Routine PlayerMovement::BoostMe() {
    // Started by whoever the crowd meets; guarded in case a caller runs it as its own routine.
    eng::Ref<PlayerMovement> self(this);
    // With the default tuning the target is 4.2 * 1.24 = 5.208. The tween and the wait start
    // together, so the 0.3 s hold includes the 0.1 s of acceleration.
    eng::tween::to([this] { return speed; }, [this](float v) { speed = v; }, tunedMoveSpeed() * kBoostFactor,
                   kBoostTweenSeconds, this);
    co_await eng::WaitSeconds{kBoostHoldSeconds};
    // The component may be gone after the wait, hence the check through `self`. The burst ends at
    // the standard speed, not at the speed it started from.
    if (PlayerMovement* movement = self.get()) movement->StandartSpeed();
}

eng::Routine PlayerMovement::DisableEnableInputForASecond() {
    eng::Ref<PlayerMovement> self(this);
    // steer multiplies both the sideways shift and the yaw by this. The touch itself still counts,
    // so a held finger keeps the crowd running in the modes that need one.
    inputActivator = 0.0f;
    co_await eng::WaitSeconds{kInputPauseSeconds};
    if (PlayerMovement* movement = self.get()) movement->inputActivator = 1.0f;
}

void PlayerMovement::Update() {
    eng::Entity* leader = mainCharacter.get();
    if (!leader || !isPlaying()) return;
    const bool touching = world().input().touchCount() > 0;
    eng::Transform& t = leader->transform();
    // Level end is tested first and so overrides the hold-to-run setting. Both of these modes
    // advance only under a touch; normal driving advances without one.
    if (isLevelEnd) {
        driveLevelEnd(t, touching);
    } else if (holdToRunInput()) {
        driveHoldToRun(t, touching);
    } else {
        driveNormal(t, touching);
    }
}

void PlayerMovement::LateUpdate() {
    eng::Entity* leader = mainCharacter.get();
    if (!leader) return;
    eng::Transform& t = leader->transform();
    // Scaled by frame time, so the turn rate does not depend on the frame rate: 0.02 s allows 1.6
    // degrees. There is no playing check here, so the leader also straightens while the level is
    // not running.
    const float maxDegrees = kStraightenDegreesPerSecond * world().time().deltaTime;
    t.setRotation(followmath::rotateTowards(t.rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), maxDegrees));
}

void PlayerMovement::driveNormal(eng::Transform& leader, bool touching) {
    moveForward(leader, 1.0f);
    if (touching) steer(leader, tunedSwerveSpeed());
}

void PlayerMovement::driveHoldToRun(eng::Transform& leader, bool touching) {
    if (touching) {
        setSnakeMovementEnabled(true);
        forEachMember([](eng::Entity& member, PlacementBehaviour& placement) {
            placement.SetAnimToRun();
            // Undoes the zero playback speed that sneaking members get when the finger lifts;
            // without it they would slide along frozen.
            if (auto* animator = member.getComponent<eng::Animator>()) animator->setSpeed(1.0f);
        });
        moveForward(leader, 1.0f);
        steer(leader, tunedSwerveSpeed());
        return;
    }
    // Finger lifted: the whole crowd stands where it is; sneaking members freeze mid-step.
    setSnakeMovementEnabled(false);
    forEachMember([](eng::Entity& member, PlacementBehaviour& placement) {
        placement.SetAnimToWaitingIdle();
        auto* animator = member.getComponent<eng::Animator>();
        if (animator && animator->isInState(Anim::SneakState)) {
            eng::log("HIDINGGGGGGGGGGGG");
            animator->setSpeed(0.0f);
        }
    });
}

void PlayerMovement::driveLevelEnd(eng::Transform& leader, bool touching) {
    if (touching) {
        // From the first touch on, the crowd runs as a rigid column for the rest of the level.
        if (SnakeMovement* chain = followChain()) chain->isSnakeMovement = false;
        forEachMember([](eng::Entity&, PlacementBehaviour& placement) { placement.SetAnimToRun(); });
        // At the level-end speed of 2.85 the factor gives 3.99 units per second.
        moveForward(leader, kLevelEndForwardFactor);
        steer(leader, kLevelEndSwerveGain);
        return;
    }
    // Without a touch only the leader stops. The chain's enabled state is left alone, so an
    // enabled chain goes on closing the column up behind it.
    forEachMember([](eng::Entity&, PlacementBehaviour& placement) { placement.SetAnimToWaitingIdle(); });
}

void PlayerMovement::moveForward(eng::Transform& leader, float factor) const {
    // World space keeps the advance along z whatever the leader's yaw. At speed 4.2 and factor 1,
    // a 0.02 s frame moves it 0.084 units.
    leader.translate(glm::vec3(0.0f, 0.0f, speed * world().time().deltaTime * factor), eng::Space::World);
}

// Call only while a touch exists, because touch 0 is read without a check.
void PlayerMovement::steer(eng::Transform& leader, float gain) {
    const eng::Touch touch = world().input().touch(0);
    // Taken before anything moves this frame.
    const float startX = leader.position().x;
    // This is a quaternion component, not an angle. For a turn about y alone it equals the sine of
    // half the yaw, so the 0.25 gate lies at about 29 degrees.
    const float startYaw = leader.rotation().y;
    if (touch.phase != eng::TouchPhase::Moved) return;  // a resting finger steers nothing

    const float dt = world().time().deltaTime;
    const float drag = touch.deltaPosition.x;  // screen pixels, no conversion by screen size
    // A 10 pixel drag in a 0.02 s frame with gain 0.25 shifts the leader 0.05 units.
    leader.translate(glm::vec3(drag * dt * gain * inputActivator, 0.0f, 0.0f), eng::Space::World);
    glm::vec3 p = leader.position();
    // Clamped after the shift, so even a very long drag ends at the track's edge.
    p.x = std::clamp(p.x, -kTrackHalfWidth, kTrackHalfWidth);
    leader.setPosition(p);
    eng::trace("diag", {{"msg", "moved"}});  // every steered frame: noise unless asked for

    // Only the yaw uses the bounded drag: with limit 2 and sensitivity 200, a 10 pixel drag counts
    // as 2 and gives 8 degrees in a 0.02 s frame.
    const float yawDegrees = dt * rotateSensivity * inputActivator * std::clamp(drag, -limit, limit);
    // Each side has its own gate, so a leader at the right edge or already turned far right can
    // still turn left. The position gate of 1.06 lies just inside the track bound of 1.079, which
    // ends the yaw shortly before the edge.
    const bool yawRight = startYaw < kYawGate && startX < clamp && drag > 0.0f;
    const bool yawLeft = startYaw > -kYawGate && startX > -clamp && drag < 0.0f;
    if (yawRight || yawLeft) leader.rotate(glm::vec3(0.0f, 1.0f, 0.0f), yawDegrees, eng::Space::Self);
}

SnakeMovement* PlayerMovement::followChain() const {
    // The chain is set on the entity in advance; a scene that forgot it still has the registered one.
    if (SnakeMovement* chain = snakeMovement.get()) return chain;
    return SnakeMovement::instance.get();
}

void PlayerMovement::setSnakeMovementEnabled(bool on) const {
    if (SnakeMovement* chain = followChain()) chain->setEnabled(on);
}

void PlayerMovement::Describe(eng::TypeBuilder<PlayerMovement>& b) {
    b.field("rotateSensivity", &PlayerMovement::rotateSensivity)
        .field("limit", &PlayerMovement::limit)
        .field("speed", &PlayerMovement::speed)
        .field("clamp", &PlayerMovement::clamp)
        .field("mainCharacter", &PlayerMovement::mainCharacter)
        .field("inputActivator", &PlayerMovement::inputActivator)
        .field("snakeMovement", &PlayerMovement::snakeMovement)
        .field("isLevelEnd", &PlayerMovement::isLevelEnd);
    b.op("StandartSpeed", &PlayerMovement::StandartSpeed)
        .op("ColorAreaSpeed", &PlayerMovement::ColorAreaSpeed)
        .op("FlySpeed", &PlayerMovement::FlySpeed)
        .op("SetLevelEndSpeedDependsOnCount", &PlayerMovement::SetLevelEndSpeedDependsOnCount);
}
ENG_REGISTER_COMPONENT(PlayerMovement);
