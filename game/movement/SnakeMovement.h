#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Service.h"

namespace eng {
class Entity;
}

// Moves every crowd member but the leader: each one follows the member before it in the crowd
// list, so the crowd trails the leader in a single winding file. Sits on the roster's entity.
//
// Order within a frame: the leader is driven by PlayerMovement in Update; this chain runs in
// LateUpdate, after every Update, so each member moves towards where its predecessor has got to
// in this very frame (the leader included) and a switch-off by the hold-to-run input in this
// frame's Update already holds. Members are handled front to back.
//
// Three passes, chosen every frame: trailing while playing, fixed spacing while playing the
// level-end run (isSnakeMovement false), and a straight line-up while not playing (but not after
// the ladder's end, when the column stays where it hangs).
class SnakeMovement : public eng::Component {
public:
    // The registered instance of the current world (the first live one).
    static constexpr eng::Service<SnakeMovement> instance{};

    float minDistance = 0.25f;     // trailing distance scale: smaller closes gaps faster
    float dis = 0.0f;              // distance between the pair handled last
    eng::EntityRef curBodyPart;    // the member handled last
    eng::EntityRef PrevBodyPart;   // its predecessor
    bool isSnakeMovement = true;   // true: trailing pass while playing; false: fixed spacing

    static constexpr float kTrailingCap = 0.21f;         // most of a gap closed in one frame
    static constexpr float kSpacingSideRate = 15.0f;     // per second, fixed-spacing pass
    static constexpr float kSpacingGap = 0.35f;          // along z, fixed-spacing pass
    static constexpr float kLineUpGap = 0.2f;            // along z, line-up pass
    static constexpr float kRotationBlend = 0.1f;        // per frame, fixed-spacing and line-up passes
    // Rotations whose dot product is at least this are taken as the same (no turn to blend).
    static constexpr float kSameRotation = 1.0f - 1e-7f;

    // The catch-up fraction of the trailing pass for a gap, at a frame time.
    static float trailingFraction(float gap, float minDistance, float deltaTime);

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;
    static void Describe(eng::TypeBuilder<SnakeMovement>& b);

private:
    void trailingPass(float deltaTime);
    void fixedSpacingPass(float deltaTime);
    void lineUpPass();

    std::vector<eng::Entity*> members_;  // this frame's live members, in list order
    bool columnBuilt_ = false;           // the ladder's column is finished: no line-up after the end
};
