/*
 * Implements the handle through which game code reaches a tween. It holds only a weak pointer, so
 * each method locks it first and does nothing, or reports inactive, when the tween is gone or
 * finished. Settings are checked here and written straight into the state, which reads them while
 * playing.
 */
#include "engine/tween/Tween.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/tween/TweenState.h"

namespace eng {

bool Tween::active() const {
    auto state = state_.lock();
    if (!state || state->finished()) return false;
    // A nested tween lives and ends with its outermost sequence, so that one is asked too. Targets
    // are checked because a tween whose target has died is only marked finished in the next update
    // pass.
    detail::TweenState& root = state->root();
    return !root.finished() && root.targetsAlive();
}

void Tween::kill(bool complete) {
    auto state = state_.lock();
    if (!state || state->finished()) return;
    if (state->nested) {
        log("tween: a tween inside a sequence cannot be killed on its own; kill the sequence");
        return;
    }
    state->kill(complete);
}

void Tween::setDelay(float seconds) {
    auto state = state_.lock();
    if (!state || state->finished()) return;
    // Written as a negated comparison so that NaN is caught as well.
    if (!(seconds >= 0.0f) || !std::isfinite(seconds)) {
        log("tween: delay " + std::to_string(seconds) + " is not valid; using 0");
        seconds = 0.0f;
    }
    state->delay = seconds;
}

void Tween::setLoops(int count, LoopType type) {
    auto state = state_.lock();
    if (!state || state->finished()) return;
    if (count < -1) {
        log("tween: loop count " + std::to_string(count) + " is not valid; looping without end");
        count = -1;
    }
    // place() makes the same correction when a tween is added; this covers loops set afterwards.
    if (count < 0 && state->nested) {
        log("tween: a tween inside a sequence cannot loop without end; playing it once");
        count = 1;
    }
    // Zero cycles would leave nothing to play, so 0 counts as 1.
    state->loops = count == 0 ? 1 : count;
    state->loopType = type;
}

void Tween::setOnUpdate(std::function<void()> callback) {
    if (auto state = state_.lock(); state && !state->finished()) state->onUpdate = std::move(callback);
}

void Tween::setOnComplete(std::function<void()> callback) {
    if (auto state = state_.lock(); state && !state->finished()) state->onComplete = std::move(callback);
}

void Tween::setUnscaledTime(bool on) {
    if (auto state = state_.lock(); state && !state->finished()) state->unscaledTime = on;
}

void Tween::setEase(Ease ease) {
    auto state = state_.lock();
    if (!state || state->finished()) return;
    // A sequence has no curve of its own, so the cast fails for it and the call has no effect.
    if (auto* value = dynamic_cast<detail::ValueTweenState*>(state.get())) value->setEase(ease);
}

// The pointer is borrowed from the state, so use it at once and do not store it. Dead targets are
// ruled out because callers may write through the track.
TweenTrack* Tween::liveTrack() const {
    auto state = state_.lock();
    if (!state || state->finished() || !state->root().targetsAlive()) return nullptr;
    auto* value = dynamic_cast<detail::ValueTweenState*>(state.get());
    return value ? &value->track() : nullptr;
}

}  // namespace eng
