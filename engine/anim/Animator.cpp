/*
 * Steps one entity's state machine and answers questions about its current pose. Setters look a
 * parameter up by name, store it as a double and clear the settled flag; the per-frame advance
 * then calls checkTransitions, which tests transitions and lets fire switch state and start a
 * blend. Playback is reached through hot_, which points at own_ or at a slot in AnimationSystem.
 * Queries on states and parameters call ensureLoaded first, since setController only marks the
 * playback as stale and the controller is fetched on the next use.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace eng {

ENG_REGISTER_COMPONENT(Animator);

using Transition = AnimatorController::Transition;
using Mode = AnimatorController::ConditionMode;

namespace {

using detail::stateAt;

// Turns clip lengths played into seconds: at length 1.2, a normalized 1.25 gives 0.3 when looping
// and 1.2 when not. Subtracting the floor also wraps negative times, so -0.25 becomes 0.75.
float clipTime(const AnimatorPlayback& p, int state, float normalized) {
    const auto* s = stateAt(p, state);
    if (!s) return 0.0f;
    float t = s->loop ? normalized - std::floor(normalized) : std::clamp(normalized, 0.0f, 1.0f);
    return t * s->length;
}

// For a looping state and an exit at 0.75, going from 0.7 to 0.8 moves the floor from -1 to 0 and
// counts as reached; 0.8 to 0.9 does not, and the next hit comes at 1.75. Other exits stay reached
// for as long as the time is at or past them.
bool exitReached(const AnimatorPlayback& p, const Transition& t, float before, float now) {
    if (!t.hasExitTime) return true;
    const auto* s = stateAt(p, p.state);
    float e = t.exitTime;
    // A looping state passes a fractional exit point once per loop.
    if (s && s->loop && e > 0.0f && e < 1.0f) return std::floor(now - e) > std::floor(before - e);
    return now >= e;
}

// An empty list holds, which is how a transition with only an exit time fires. Parameter indices
// fit because values is filled from the same controller's parameter list.
bool conditionsHold(const Transition& t, const std::vector<double>& values) {
    for (const auto& c : t.conditions) {
        double v = values[static_cast<size_t>(c.parameter)];
        bool ok = false;
        switch (c.mode) {
            case Mode::True: ok = v != 0.0; break;
            case Mode::False: ok = v == 0.0; break;
            case Mode::Greater: ok = v > c.threshold; break;
            case Mode::Less: ok = v < c.threshold; break;
            case Mode::Equals: ok = v == c.threshold; break;
            case Mode::NotEquals: ok = v != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

// Only triggers named by this transition are cleared; others stay set. State and time must be
// saved as previous before they are overwritten, and settled is cleared because the new state's
// transitions have not been tested yet.
void fire(AnimatorPlayback& p, const Transition& t, std::vector<double>& values) {
    for (const auto& c : t.conditions) {
        if (p.data->parameters()[static_cast<size_t>(c.parameter)].kind == AnimatorController::ParameterKind::Trigger)
            values[static_cast<size_t>(c.parameter)] = 0.0;
    }
    if (t.duration > 0.0f) {
        p.previous = p.state;
        p.previousTime = p.time;
        p.blendElapsed = 0.0f;
        p.blendDuration = t.duration;
    } else {
        p.previous = -1;
    }
    p.state = t.target;
    p.settled = false;
    p.time = t.offset;
}

}  // namespace

void Animator::Describe(TypeBuilder<Animator>& b) {
    b.field("controller", &Animator::controller_).field("speed", &Animator::speedField_);
}

void Animator::setSpeed(float speed) {
    speedField_ = speed;
    hot_->speed = speed;
}

void Animator::setController(const std::string& path) {
    if (hot_->loaded && path == controller_) return;
    controller_ = path;
    // The old controller stays in place until ensureLoaded runs, which then resets state, time and
    // values.
    hot_->loaded = false;
}

void Animator::Awake() {
    // Must precede add, which copies own_ into the slot. The described field is speedField_, not
    // the playback's copy.
    hot_->speed = speedField_;
    world().system<AnimationSystem>().add(*this);
    ensureLoaded();
}

void Animator::OnEnable() { hot_->active = true; }

void Animator::OnDisable() { hot_->active = false; }

void Animator::OnDestroy() {
    // If the system is gone, its destructor has already moved the playback back.
    if (AnimationSystem* system = world().findSystem<AnimationSystem>()) system->remove(*this);
}

// ---------------------------------------------------------------- loading and diagnostics

// The path is read from scene files before Awake or given with setController, which clears
// the loaded flag: nothing needs to compare paths per frame.
void Animator::ensureLoaded() const {
    AnimatorPlayback& p = *hot_;
    if (p.loaded) return;
    // Set before the load so that a missing asset is not looked up again on each call.
    p.loaded = true;
    owned_ = controller_.empty() ? nullptr : world().system<AnimationSystem>().controller(controller_);
    p.data = owned_.get();
    values_.clear();
    if (p.data) {
        values_.reserve(p.data->parameters().size());
        // values_ runs parallel to the parameter list, so a parameter index is valid in both.
        for (const auto& param : p.data->parameters()) values_.push_back(param.defaultValue);
    }
    p.state = p.data ? p.data->defaultState() : -1;
    p.settled = false;
    p.time = 0.0f;
    p.previous = -1;
}

const AnimatorController* Animator::controllerData() const {
    ensureLoaded();
    return hot_->data;
}

void Animator::warn(const std::string& key, const std::string& line) const {
    // The path in the key makes a line appear once per controller, not once per animator.
    world().system<AnimationSystem>().warnOnce(controller_ + "|" + key, line);
}

bool Animator::usable() const {
    ensureLoaded();
    if (hot_->data) return true;
    warn("no controller", "Animator on '" + entity().name() + "' has no usable controller ('" + controller_ +
                              "'): its parameters and states are ignored");
    return false;
}

// Returns an index valid in values_, or -1 with a one-time warning when the controller, the name
// or the kind does not match. The writing flag changes only the wording of the missing-name line.
int Animator::parameterFor(const std::string& name, Kind kind, bool writing) const {
    if (!usable()) return -1;
    const AnimatorController& data = *hot_->data;
    int index = data.findParameter(name);
    if (index < 0) {
        warn("parameter " + name, "animation controller '" + controller_ + "' has no parameter '" + name + "' (" +
                                      (writing ? "set" : "read") + " on '" + entity().name() + "', ignored)");
        return -1;
    }
    Kind actual = data.parameters()[static_cast<size_t>(index)].kind;
    if (actual != kind) {
        warn("kind " + name + " " + parameterKindName(kind),
             "parameter '" + name + "' of '" + controller_ + "' is a " + parameterKindName(actual) + ", not a " +
                 parameterKindName(kind) + " (ignored)");
        return -1;
    }
    return index;
}

// ---------------------------------------------------------------- parameters

void Animator::setBool(const std::string& name, bool value) {
    int i = parameterFor(name, Kind::Bool, true);
    if (i >= 0) setValue(i, value ? 1.0 : 0.0);
}

bool Animator::getBool(const std::string& name) const {
    int i = parameterFor(name, Kind::Bool, false);
    return i >= 0 && values_[static_cast<size_t>(i)] != 0.0;
}

void Animator::setTrigger(const std::string& name) {
    int i = parameterFor(name, Kind::Trigger, true);
    if (i >= 0) setValue(i, 1.0);
}

void Animator::resetTrigger(const std::string& name) {
    int i = parameterFor(name, Kind::Trigger, true);
    if (i >= 0) setValue(i, 0.0);
}

void Animator::setFloat(const std::string& name, float value) {
    int i = parameterFor(name, Kind::Float, true);
    if (i < 0) return;
    // NaN would fail both greater and less, so no float condition could hold; the old value is
    // kept instead.
    if (!std::isfinite(value)) {
        warn("nan " + name, "parameter '" + name + "' of '" + controller_ + "' cannot take a non-finite value (ignored)");
        return;
    }
    setValue(i, value);
}

float Animator::getFloat(const std::string& name) const {
    int i = parameterFor(name, Kind::Float, false);
    return i >= 0 ? static_cast<float>(values_[static_cast<size_t>(i)]) : 0.0f;
}

void Animator::setInteger(const std::string& name, int value) {
    int i = parameterFor(name, Kind::Int, true);
    if (i >= 0) setValue(i, value);
}

int Animator::getInteger(const std::string& name) const {
    int i = parameterFor(name, Kind::Int, false);
    return i >= 0 ? static_cast<int>(values_[static_cast<size_t>(i)]) : 0;
}

// Unlike the getters, this asks the controller directly and so logs nothing about an unknown name.
bool Animator::hasParameter(const std::string& name) const {
    ensureLoaded();
    return hot_->data && hot_->data->findParameter(name) >= 0;
}

bool Animator::hasState(const std::string& name) const {
    ensureLoaded();
    return hot_->data && hot_->data->findState(name) >= 0;
}

// ---------------------------------------------------------------- states

void Animator::play(const std::string& stateName, float normalizedTime) {
    if (!usable()) return;
    AnimatorPlayback& p = *hot_;
    int index = p.data->findState(stateName);
    if (index < 0) {
        warn("state " + stateName, "animation controller '" + controller_ + "' has no state '" + stateName +
                                       "' (play on '" + entity().name() + "' ignored)");
        return;
    }
    // Playing the current state restarts it. Set triggers are left alone and may fire a transition
    // on the next advance.
    p.state = index;
    p.settled = false;
    p.time = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
    p.previous = -1;
}

std::string Animator::currentStateName() const {
    ensureLoaded();
    const auto* s = stateAt(*hot_, hot_->state);
    return s ? s->name : std::string();
}

bool Animator::isInState(const std::string& stateName) const {
    ensureLoaded();
    const auto* s = stateAt(*hot_, hot_->state);
    return s && s->name == stateName;
}

std::string Animator::currentClipName(int layer) const {
    ensureLoaded();
    const auto* s = stateAt(*hot_, hot_->state);
    return s && layer == 0 ? s->clip : std::string();
}

float Animator::normalizedTime() const {
    ensureLoaded();
    return hot_->state >= 0 ? hot_->time : 0.0f;
}

float Animator::currentClipLength() const {
    ensureLoaded();
    const auto* s = stateAt(*hot_, hot_->state);
    return s ? s->length : 0.0f;
}

float Animator::poseTime() const {
    ensureLoaded();
    return clipTime(*hot_, hot_->state, hot_->time);
}

bool Animator::isInTransition() const {
    ensureLoaded();
    return hot_->previous >= 0;
}

std::string Animator::previousStateName() const {
    ensureLoaded();
    const auto* s = stateAt(*hot_, hot_->previous);
    return s ? s->name : std::string();
}

std::string Animator::previousClipName() const {
    ensureLoaded();
    const auto* s = stateAt(*hot_, hot_->previous);
    return s ? s->clip : std::string();
}

float Animator::previousPoseTime() const {
    ensureLoaded();
    return clipTime(*hot_, hot_->previous, hot_->previousTime);
}

float Animator::blendWeight() const {
    ensureLoaded();
    const AnimatorPlayback& p = *hot_;
    // The duration test also keeps the line below from dividing by zero. With 0.05 of 0.2 seconds
    // elapsed the weight is 0.25.
    if (p.previous < 0 || p.blendDuration <= 0.0f) return 1.0f;
    return std::clamp(p.blendElapsed / p.blendDuration, 0.0f, 1.0f);
}

// ---------------------------------------------------------------- the frame

void Animator::checkTransitions(AnimatorPlayback& p, float before) {
    std::vector<double>& values = p.owner->values_;
    // Not null here: advance returns early when the current state cannot be found.
    const auto* s = stateAt(p, p.state);
    bool waitsForTime = false;
    for (const auto& t : p.data->anyStateTransitions()) {
        // Skipped before it can count as waiting for time; a change of state clears settled, so it
        // is looked at again then.
        if (t.target == p.state && !t.canTransitionToSelf) continue;
        waitsForTime = waitsForTime || t.hasExitTime;
        if (exitReached(p, t, before, p.time) && conditionsHold(t, values)) {
            fire(p, t, values);
            return;
        }
    }
    for (const auto& t : s->transitions) {
        waitsForTime = waitsForTime || t.hasExitTime;
        if (exitReached(p, t, before, p.time) && conditionsHold(t, values)) {
            fire(p, t, values);
            return;
        }
    }
    // With no exit time in play, only a parameter or state change can alter the outcome, and
    // setValue, fire, play and ensureLoaded all clear the flag. One waiting exit time keeps the
    // checks running on each frame outside a blend.
    p.settled = !waitsForTime;
}

}  // namespace eng
