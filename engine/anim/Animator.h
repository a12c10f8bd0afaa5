#pragma once
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorPlayback.h"
#include "engine/core/Component.h"

namespace eng {

// Runs an animation controller for one entity: parameters set by game code drive transitions
// between states, each state playing one named clip. Nothing is drawn here; the renderer reads
// the clip name, pose time and blend of the current frame.
//
// Controller asset (content/Animators/<Name>.json, named by the field `controller`, e.g.
// "Animators/Stackman"):
//
//   {
//     "parameters": [
//       {"name": "Run",    "type": "bool",    "default": false},
//       {"name": "fly",    "type": "trigger"},
//       {"name": "blend",  "type": "float",   "default": 0.0},
//       {"name": "weapon", "type": "int",     "default": 0}
//     ],
//     "defaultState": "Idle",                  (optional; else the first state)
//     "states": [
//       {"name": "Idle", "clip": "Idle", "speed": 1, "loop": true, "length": 1.2,
//        "transitions": [
//          {"to": "Run", "duration": 0.15,
//           "conditions": [{"parameter": "Run", "mode": "true"}]}
//        ]},
//       {"name": "Jump", "clip": "Jump", "loop": false, "length": 0.6,
//        "transitions": [{"to": "Run", "exitTime": 1.0, "duration": 0.1}]}
//     ],
//     "anyState": [
//       {"to": "Die", "conditions": [{"parameter": "Die", "mode": "true"}], "duration": 0.1}
//     ]
//   }
//
// State keys: "clip" (default: the state's name), "speed" (1), "loop" (true), "length" in
// seconds (1), "transitions" (list). Transition keys: "to" (required), "conditions" (all must
// hold), "exitTime" (normalized time of the source state; none = fire as soon as the conditions
// hold), "duration" (blend seconds, 0 = cut), "offset" (normalized time the target starts at, 0),
// "canTransitionToSelf" (anyState only, false). A transition needs conditions or an exit time.
// Condition modes: bool "true"/"false"; trigger "true" (set; the default mode for bools and
// triggers); float "greater"/"less"; int "equals"/"notEquals"/"greater"/"less" (float and int
// conditions must give the mode, and compare with "value"). Faulty entries are logged with the
// file name and left out. Name states like their clips where game code plays a state by the
// clip another figure is playing (a new crowd member joining the leader's clip).
//
// Rules, evaluated once per frame in AnimationSystem::afterUpdate:
// - Time advances by deltaTime x `speed` x the state's speed; normalizedTime counts clip
//   lengths played (1.5 = one and a half loops; non-looping clips hold their last pose).
// - Then at most one transition fires: anyState transitions first, then the current state's, in
//   listed order. An exit time below 1 on a looping state is met each time a loop passes it; any
//   other exit time is met once normalizedTime reaches it.
// - Firing consumes (clears) every trigger among that transition's conditions. A trigger set
//   without any transition using it stays set until one does or resetTrigger clears it.
// - During a blend the target is already the current state (currentStateName, isInState, clip
//   name); the source keeps playing as the previous state with weight 1 - blendWeight(). No
//   transition starts before the blend ends; parameters keep their values meanwhile.
// - Names of parameters or states the controller lacks (or a setter of the wrong kind) log one
//   line per controller and name and are otherwise ignored; getters then answer false/0.
class Animator final : public Component {
public:
    static void Describe(TypeBuilder<Animator>& b);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Playback speed multiplier (0 freezes the pose).
    float speed() const { return speedField_; }
    void setSpeed(float speed);

    // Asset path, e.g. "Animators/Stackman". A new path resets state and parameters.
    const std::string& controller() const { return controller_; }
    void setController(const std::string& path);
    void OnDestroy() override;

    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    void setFloat(const std::string& name, float value);
    float getFloat(const std::string& name) const;
    void setInteger(const std::string& name, int value);
    int getInteger(const std::string& name) const;
    bool hasParameter(const std::string& name) const;
    bool hasState(const std::string& name) const;

    // Jumps to a state at once (no blend), at the given normalized time; cancels a running blend.
    void play(const std::string& stateName, float normalizedTime = 0.0f);

    std::string currentStateName() const;  // "" without a usable controller
    bool isInState(const std::string& stateName) const;
    // Clip of the current state; this engine has one layer, so any other layer answers "".
    std::string currentClipName(int layer = 0) const;
    float normalizedTime() const;
    float currentClipLength() const;

    // For the renderer: seconds into the current clip (wrapped for loops, clamped otherwise).
    float poseTime() const;
    bool isInTransition() const;
    std::string previousStateName() const;  // "" when not blending
    std::string previousClipName() const;
    float previousPoseTime() const;
    float blendWeight() const;  // weight of the current state: 0 at a blend's start, 1 outside blends

    // The loaded controller (null when the path is empty or the asset is missing).
    const AnimatorController* controllerData() const;

    // One frame of playback and transition checks of an awake animator (called by AnimationSystem
    // for every awake animator each frame, hence inline).
    static void advance(AnimatorPlayback& playback, float dt);

private:
    using Kind = AnimatorController::ParameterKind;
    void ensureLoaded() const;
    bool usable() const;  // loaded with a controller; logs once when not
    int parameterFor(const std::string& name, Kind kind, bool writing) const;
    void warn(const std::string& key, const std::string& line) const;
    void setValue(int i, double v) {
        values_[static_cast<size_t>(i)] = v;
        hot_->settled = false;
    }
    // Transitions, once a playback's parameters may let one fire.
    static void checkTransitions(AnimatorPlayback& p, float before);

    friend class AnimationSystem;
    std::string controller_;
    float speedField_ = 1.0f;  // "speed" as the scene gives it; the playback keeps a copy
    mutable std::shared_ptr<const AnimatorController> owned_;  // keeps hot_->data alive
    mutable std::vector<double> values_;  // per parameter; ints exact, bools and triggers 0/1
    AnimatorPlayback own_;                // the playback while not awake with the system
    AnimatorPlayback* hot_ = &own_;       // own_, or this animator's slot in AnimationSystem
};

namespace detail {
// The playback's state `index` in its controller, or null.
inline const AnimatorController::State* stateAt(const AnimatorPlayback& p, int index) {
    if (!p.data || index < 0 || static_cast<size_t>(index) >= p.data->states().size()) return nullptr;
    return &p.data->states()[static_cast<size_t>(index)];
}
}  // namespace detail

// Reads only the playback while the state is settled (most members of a running crowd); the
// animator itself (its parameters) is looked at only when a transition may fire.
inline void Animator::advance(AnimatorPlayback& p, float dt) {
    if (!p.loaded) p.owner->ensureLoaded();  // a controller set since the last frame
    const auto* s = detail::stateAt(p, p.state);
    if (!s) return;
    const float step = dt * p.speed;
    const float before = p.time;
    p.time += step * s->speed / s->length;
    if (const auto* previous = detail::stateAt(p, p.previous)) {
        p.previousTime += step * previous->speed / previous->length;
        p.blendElapsed += std::fabs(step);
        if (p.blendElapsed < p.blendDuration) return;  // no new transition during a blend
        p.previous = -1;
    }
    // Nothing can fire until a parameter or the state changes, unless a transition waits for
    // an exit time.
    if (p.settled) return;
    checkTransitions(p, before);
}

}  // namespace eng
