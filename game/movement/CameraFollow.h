#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Service.h"

namespace eng {
class Camera;
class ParticleEffect;
}  // namespace eng

// The camera rig, parent of the main camera: follows the crowd's leader at a fixed offset (in
// LateUpdate, after the leader and the follow chain have moved), eases in and out of fly sections,
// widens the view near the track's sides, keeps the crowd-count badge above the leader and performs
// the level end's camera moves. Its trigger volume switches off the track elements it has passed.
class CameraFollow : public eng::Component {
public:
    // The registered instance of the current world (the first live one).
    static constexpr eng::Service<CameraFollow> instance{};

    eng::EntityRef target;           // the followed entity; empty: no following
    float smoothSpeed = 0.125f;      // fraction of the remaining distance covered per frame
    glm::vec3 offset{0.0f};          // x absolute; y and z added to the target's
    eng::EntityRef counterSprite;    // the crowd-count badge kept above the leader
    eng::EntityRef endTarget;        // when set, the rig eases its height towards it
    bool success = false;            // Endgame has run
    float yAmount = 0.0f;            // extra height, fly sections only
    float zAmonut = 0.0f;            // extra depth, fly sections only
    bool oneTime = false;            // a fly section is active
    eng::Ref<eng::ParticleEffect> wind;  // plays during fly sections
    eng::EntityRef tapHoldUI;        // the level end's "tap and hold" hint
    bool isFinish = false;           // stopped for the level-end placement

    static constexpr float kStartSmoothSpeed = 0.01f;
    static constexpr float kEaseInSeconds = 2.0f;
    static constexpr float kFollowSmoothSpeed = 0.125f;
    static constexpr float kBadgeHeight = 0.73f;
    static constexpr float kEndTargetRate = 0.8f;       // per second
    static constexpr float kEndTargetDrop = 1.0f;
    static constexpr float kWideFieldOfView = 70.0f;
    static constexpr float kNormalFieldOfView = 60.0f;
    static constexpr float kEdgeX = 0.8f;
    static constexpr float kEndgameOffsetY = 1.59f;
    // The badge's shown scale and its tween times.
    static constexpr glm::vec3 kBadgeScale{0.05255835f, 0.06169375f, 0.06169375f};
    static constexpr float kBadgeShowSeconds = 0.75f;
    static constexpr float kBadgeHideSeconds = 0.16f;
    static constexpr float kStopForward = 1.0f;
    static constexpr float kStopSeconds = 0.4f;
    static constexpr float kBusForward = 3.0f;
    static constexpr float kBusSeconds = 1.0f;
    // Fly sections: the rig's pitch, extra offsets and tween times.
    static constexpr float kFlyPitch = 14.0f;
    static constexpr float kRunPitch = 24.0f;
    static constexpr float kFlyYAmount = -1.0f;
    static constexpr float kFlyZAmount = -1.5f;
    static constexpr float kTurnSeconds = 0.6f;
    static constexpr float kAmountSeconds = 1.0f;
    // Level end: the turn to face the crowd and the moves that follow.
    static constexpr float kLevelEndPitch = 40.0f;
    static constexpr float kFacingBackYaw = 180.0f;
    static constexpr glm::vec3 kLevelEndMove{0.0f, 0.8f, 9.0f};
    static constexpr glm::vec3 kEndRotationMove{0.0f, -5.7f, 3.0f};
    static constexpr float kRemindRaise = 0.3f;
    static constexpr float kRemindScale = 1.5f;
    static constexpr float kTapHoldShowAfter = 2.0f;
    static constexpr float kTapHoldShownFor = 4.0f;

    // Eases back into following and shows the crowd-count badge.
    void ActivateCamera();
    // Stops the rig for the level-end placement: the first call moves it forward once.
    void StopTheCamera();
    // The rig's move for the bus.
    void BusPose();
    // Into and out of a fly section; a second entry or exit in a row is ignored.
    void FlyMode();
    void ExitFlyMode();
    // The level end's camera steps, in this order.
    void LevelEndCameraAction();
    void EndRotation();
    // Scores the block reached and completes the level, once.
    void Endgame();
    // Shows the "tap and hold" hint for a while; run it as a timed routine.
    eng::Routine TapHoldUIProcess();

    // The field of view the camera heads for with the target at world x.
    float fieldOfViewGoal(float targetX) const;

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnTriggerEnter(eng::Collider& other) override;
    static void Describe(eng::TypeBuilder<CameraFollow>& b);

private:
    eng::Camera* mainCamera();
    void hideTapHoldHint();

    eng::Ref<eng::Camera> camera_;  // the main camera, looked up once and again when it is gone
    bool levelFailed_ = false;      // the lose panel is up: no more hold hint
};
