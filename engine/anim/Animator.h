#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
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
class Animator : public Component {
public:
    float speed = 1.0f;  // playback speed multiplier (0 freezes the pose)

private:
    // What every frame's advance reads sits first, next to the field above, so a crowd's
    // animators cost few cache lines each. Loaded lazily (a controller set after Awake, or read
    // before the first frame, still counts).
    mutable std::shared_ptr<const AnimatorController> data_;
    mutable bool loaded_ = false;  // data_ and the state belong to controller_; cleared when it is set
    mutable bool settled_ = false;  // no transition can fire until a parameter or the state changes
    mutable int state_ = -1;
    mutable float time_ = 0.0f;  // normalized time of the current state
    mutable int previous_ = -1;  // source state of a running blend

public:
    static void Describe(TypeBuilder<Animator>& b);
    void Awake() override;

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

    // One frame of playback and transition checks (called by AnimationSystem).
    void advance(float dt);
    // Memory hints for AnimationSystem's loop: this animator's fields, then what they point at.
    void prefetchSelf() const {
        __builtin_prefetch(this);
        __builtin_prefetch(reinterpret_cast<const char*>(this) + 64);
    }
    void prefetchReferenced() const {
        __builtin_prefetch(&entity());
        __builtin_prefetch(data_.get());
    }

private:
    using Kind = AnimatorController::ParameterKind;
    const AnimatorController::State* stateAt(int index) const;
    void ensureLoaded() const;
    bool usable() const;  // loaded with a controller; logs once when not
    int parameterFor(const std::string& name, Kind kind, bool writing) const;
    void warn(const std::string& key, const std::string& line) const;
    float clipTime(int state, float normalized) const;
    bool exitReached(const AnimatorController::Transition& t, float before, float now) const;
    bool conditionsHold(const AnimatorController::Transition& t) const;
    void fire(const AnimatorController::Transition& t);

    friend class AnimationSystem;
    size_t systemIndex_ = 0;  // place in AnimationSystem's list
    std::string controller_;
    mutable std::vector<double> values_;  // per parameter; ints exact, bools and triggers 0/1
    void setValue(int i, double v) {
        values_[static_cast<size_t>(i)] = v;
        settled_ = false;
    }
    mutable float previousTime_ = 0.0f;
    mutable float blendElapsed_ = 0.0f;
    mutable float blendDuration_ = 0.0f;
};

}  // namespace eng
