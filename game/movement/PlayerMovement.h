#pragma once
// Folder game/movement. Include cycles with other game folders, each made by the game's own calls:
//  movement <-> crowd: movement steers the roster's leader and trails its members; the roster wakes
//                      the camera and fly sections are a contact rule of the members.
//  movement <-> flow:  movement runs only while the level is played (GameManager); the start touch
//                      switches the camera rig on.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Service.h"

class SnakeMovement;
namespace eng {
class Transform;
}

// Drives the crowd's leader forward along the track and steers it sideways from finger drags.
//
// Order within a frame: the leader is driven here in Update (forward, sideways, yaw); the follow
// chain (SnakeMovement) moves the other members in LateUpdate, so every member trails the spot the
// leader reached this frame, whatever order the components were created in. Turning the leader back
// to straight also happens in LateUpdate, after every Update. The camera rig (CameraFollow) follows
// in LateUpdate; it reads only the leader, which no LateUpdate moves, so its place among the
// LateUpdates does not matter.
class PlayerMovement : public eng::Component {
public:
    // The registered instance of the current world (the first live one).
    static constexpr eng::Service<PlayerMovement> instance{};

    float rotateSensivity = 200.0f;  // yaw gain, degrees per second per pixel of drag
    float limit = 2.0f;              // bound on the drag value used for yaw; set at the first frame
    float speed = 0.0f;              // forward speed, world units per second
    float clamp = 1.06f;             // sideways position past which no more yaw towards that side
    eng::EntityRef mainCharacter;    // the leader (the crowd's first member); empty: nothing moves
    float inputActivator = 1.0f;     // 1: drags steer, 0: drags are ignored
    eng::Ref<SnakeMovement> snakeMovement;  // the follow chain, switched off in hold-to-run mode
    bool isLevelEnd = false;         // level-end driving

    static constexpr float kTrackHalfWidth = 1.079f;      // bound of the leader's world x
    static constexpr float kYawGate = 0.25f;              // bound on the y of the leader's rotation quaternion
    static constexpr float kStraightenDegreesPerSecond = 80.0f;
    static constexpr float kLevelEndForwardFactor = 1.4f;
    static constexpr float kLevelEndSwerveGain = 0.25f;
    static constexpr float kColorAreaSpeed = 2.45f;
    static constexpr float kFlySpeed = 5.8f;
    static constexpr float kLevelEndSpeed = 2.85f;
    static constexpr float kBoostFactor = 1.24f;
    static constexpr float kBoostTweenSeconds = 0.1f;
    static constexpr float kBoostHoldSeconds = 0.3f;
    static constexpr float kInputPauseSeconds = 1.0f;
    static constexpr float kStartLimit = 2.0f;
    static constexpr float kStartClamp = 1.06f;
    // Used when the scene has no remote tuning.
    static constexpr float kDefaultMoveSpeed = 4.2f;
    static constexpr float kDefaultSwerveSpeed = 0.25f;

    // Back to the tuned standard forward speed.
    void StandartSpeed();
    // The slow speed of turret sections.
    void ColorAreaSpeed();
    void FlySpeed();
    // The level-end speed (the same whatever the crowd's size).
    void SetLevelEndSpeedDependsOnCount();
    // A short burst of speed; run it as this component's own timed routine, so it always ends.
    eng::Routine BoostMe();
    // Ignores drags for a second (forward movement goes on); run it as a timed routine.
    eng::Routine DisableEnableInputForASecond();

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    static void Describe(eng::TypeBuilder<PlayerMovement>& b);

private:
    void driveNormal(eng::Transform& leader, bool touching);
    void driveHoldToRun(eng::Transform& leader, bool touching);
    void driveLevelEnd(eng::Transform& leader, bool touching);
    void moveForward(eng::Transform& leader, float factor) const;
    // Turns this frame's horizontal drag of the first touch into sideways movement and yaw.
    void steer(eng::Transform& leader, float gain);
    SnakeMovement* followChain() const;
    void setSnakeMovementEnabled(bool on) const;
};
