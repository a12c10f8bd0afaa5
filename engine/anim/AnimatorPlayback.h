#pragma once

namespace eng {

class Animator;
class AnimatorController;

// What one Animator's frame reads and writes, kept by AnimationSystem in one block for all of
// them while they are awake (a crowd's animation pass walks memory in order, touching neither
// the components nor their entities), and inside the Animator before and after that.
struct AnimatorPlayback {
    const AnimatorController* data = nullptr;  // the loaded controller; null when there is none
    Animator* owner = nullptr;                 // null for a free slot
    float speed = 1.0f;
    float time = 0.0f;          // normalized time of the current state
    float previousTime = 0.0f;  // of the blend's source state
    float blendElapsed = 0.0f;
    float blendDuration = 0.0f;
    int state = -1;
    int previous = -1;     // source state of a running blend
    bool loaded = false;   // data and the state belong to the controller path; cleared when it is set
    bool settled = false;  // no transition can fire until a parameter or the state changes
    bool active = false;   // enabled on an active entity (between OnEnable and OnDisable)
};

}  // namespace eng
