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

void Animator::Describe(TypeBuilder<Animator>& b) {
    b.field("controller", &Animator::controller_).field("speed", &Animator::speed);
}

void Animator::setController(const std::string& path) {
    if (loaded_ && path == controller_) return;
    controller_ = path;
    loaded_ = false;
}

void Animator::Awake() {
    world().system<AnimationSystem>().add(*this);
    ensureLoaded();
}

void Animator::OnDestroy() {
    if (AnimationSystem* system = world().findSystem<AnimationSystem>()) system->remove(*this);
}

// ---------------------------------------------------------------- loading and diagnostics

// The path is read from scene files before Awake or given with setController, which clears
// loaded_: nothing needs to compare paths per frame.
void Animator::ensureLoaded() const {
    if (loaded_) return;
    loaded_ = true;
    data_ = controller_.empty() ? nullptr : world().system<AnimationSystem>().controller(controller_);
    values_.clear();
    if (data_) {
        for (const auto& p : data_->parameters()) values_.push_back(p.defaultValue);
    }
    state_ = data_ ? data_->defaultState() : -1;
    settled_ = false;
    time_ = 0.0f;
    previous_ = -1;
}

const AnimatorController* Animator::controllerData() const {
    ensureLoaded();
    return data_.get();
}

void Animator::warn(const std::string& key, const std::string& line) const {
    world().system<AnimationSystem>().warnOnce(controller_ + "|" + key, line);
}

bool Animator::usable() const {
    ensureLoaded();
    if (data_) return true;
    warn("no controller", "Animator on '" + entity().name() + "' has no usable controller ('" + controller_ +
                              "'): its parameters and states are ignored");
    return false;
}

int Animator::parameterFor(const std::string& name, Kind kind, bool writing) const {
    if (!usable()) return -1;
    int index = data_->findParameter(name);
    if (index < 0) {
        warn("parameter " + name, "animation controller '" + controller_ + "' has no parameter '" + name + "' (" +
                                      (writing ? "set" : "read") + " on '" + entity().name() + "', ignored)");
        return -1;
    }
    Kind actual = data_->parameters()[static_cast<size_t>(index)].kind;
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

bool Animator::hasParameter(const std::string& name) const {
    ensureLoaded();
    return data_ && data_->findParameter(name) >= 0;
}

bool Animator::hasState(const std::string& name) const {
    ensureLoaded();
    return data_ && data_->findState(name) >= 0;
}

// ---------------------------------------------------------------- states

const AnimatorController::State* Animator::stateAt(int index) const {
    if (!data_ || index < 0 || static_cast<size_t>(index) >= data_->states().size()) return nullptr;
    return &data_->states()[static_cast<size_t>(index)];
}

void Animator::play(const std::string& stateName, float normalizedTime) {
    if (!usable()) return;
    int index = data_->findState(stateName);
    if (index < 0) {
        warn("state " + stateName, "animation controller '" + controller_ + "' has no state '" + stateName +
                                       "' (play on '" + entity().name() + "' ignored)");
        return;
    }
    state_ = index;
    settled_ = false;
    time_ = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
    previous_ = -1;
}

std::string Animator::currentStateName() const {
    ensureLoaded();
    const auto* s = stateAt(state_);
    return s ? s->name : std::string();
}

bool Animator::isInState(const std::string& stateName) const {
    ensureLoaded();
    const auto* s = stateAt(state_);
    return s && s->name == stateName;
}

std::string Animator::currentClipName(int layer) const {
    ensureLoaded();
    const auto* s = stateAt(state_);
    return s && layer == 0 ? s->clip : std::string();
}

float Animator::normalizedTime() const {
    ensureLoaded();
    return state_ >= 0 ? time_ : 0.0f;
}

float Animator::currentClipLength() const {
    ensureLoaded();
    const auto* s = stateAt(state_);
    return s ? s->length : 0.0f;
}

float Animator::clipTime(int state, float normalized) const {
    const auto* s = stateAt(state);
    if (!s) return 0.0f;
    float t = s->loop ? normalized - std::floor(normalized) : std::clamp(normalized, 0.0f, 1.0f);
    return t * s->length;
}

float Animator::poseTime() const {
    ensureLoaded();
    return clipTime(state_, time_);
}

bool Animator::isInTransition() const {
    ensureLoaded();
    return previous_ >= 0;
}

std::string Animator::previousStateName() const {
    ensureLoaded();
    const auto* s = stateAt(previous_);
    return s ? s->name : std::string();
}

std::string Animator::previousClipName() const {
    ensureLoaded();
    const auto* s = stateAt(previous_);
    return s ? s->clip : std::string();
}

float Animator::previousPoseTime() const {
    ensureLoaded();
    return clipTime(previous_, previousTime_);
}

float Animator::blendWeight() const {
    ensureLoaded();
    if (previous_ < 0 || blendDuration_ <= 0.0f) return 1.0f;
    return std::clamp(blendElapsed_ / blendDuration_, 0.0f, 1.0f);
}

// ---------------------------------------------------------------- the frame

bool Animator::exitReached(const Transition& t, float before, float now) const {
    if (!t.hasExitTime) return true;
    const auto* s = stateAt(state_);
    float e = t.exitTime;
    // A looping state passes a fractional exit point once per loop.
    if (s && s->loop && e > 0.0f && e < 1.0f) return std::floor(now - e) > std::floor(before - e);
    return now >= e;
}

bool Animator::conditionsHold(const Transition& t) const {
    for (const auto& c : t.conditions) {
        double v = values_[static_cast<size_t>(c.parameter)];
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

void Animator::fire(const Transition& t) {
    for (const auto& c : t.conditions) {
        if (data_->parameters()[static_cast<size_t>(c.parameter)].kind == Kind::Trigger)
            values_[static_cast<size_t>(c.parameter)] = 0.0;
    }
    if (t.duration > 0.0f) {
        previous_ = state_;
        previousTime_ = time_;
        blendElapsed_ = 0.0f;
        blendDuration_ = t.duration;
    } else {
        previous_ = -1;
    }
    state_ = t.target;
    settled_ = false;
    time_ = t.offset;
}

void Animator::advance(float dt) {
    ensureLoaded();
    const auto* s = stateAt(state_);
    if (!s) return;
    const float step = dt * speed;
    const float before = time_;
    time_ += step * s->speed / s->length;
    if (const auto* p = stateAt(previous_)) {
        previousTime_ += step * p->speed / p->length;
        blendElapsed_ += std::fabs(step);
        if (blendElapsed_ < blendDuration_) return;  // no new transition during a blend
        previous_ = -1;
    }
    // Nothing can fire until a parameter or the state changes, unless a transition waits for
    // an exit time: most members of a running crowd skip the checks.
    if (settled_) return;
    bool waitsForTime = false;
    for (const auto& t : data_->anyStateTransitions()) {
        if (t.target == state_ && !t.canTransitionToSelf) continue;
        waitsForTime = waitsForTime || t.hasExitTime;
        if (exitReached(t, before, time_) && conditionsHold(t)) {
            fire(t);
            return;
        }
    }
    for (const auto& t : s->transitions) {
        waitsForTime = waitsForTime || t.hasExitTime;
        if (exitReached(t, before, time_) && conditionsHold(t)) {
            fire(t);
            return;
        }
    }
    settled_ = !waitsForTime;
}

}  // namespace eng
