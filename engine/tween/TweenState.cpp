/*
 * Holds the time and ending logic shared by single tweens and sequences. advance() adds to the
 * elapsed time and calls seek(), which picks a cycle and local time, and show() passes these to
 * render() and then onUpdate. A parent sequence calls seek() directly on its children instead.
 * Kills asked for during playback are only recorded, and finishKilled() carries them out once the
 * update has returned.
 */
#include "engine/tween/TweenState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng::detail {
namespace {
// Frame times add up in floating point; a tween due "now" must not wait one more frame.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

double TweenState::totalTime() const {
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return delay + cycleDuration() * loops;
}

TweenState& TweenState::root() {
    TweenState* s = this;
    while (s->parent) s = s->parent;
    return *s;
}

void TweenState::advance(double dt) {
    if (finished_) return;
    elapsed_ += dt;
    busy_ = true;
    bool ended = seek(elapsed_);
    busy_ = false;
    // A kill wins over a natural end in the same update, so a plain kill from onUpdate suppresses
    // onComplete.
    if (killRequested_) {
        finishKilled();
    } else if (ended) {
        complete();
    }
}

void TweenState::kill(bool complete) {
    if (finished_) return;
    killRequested_ = true;
    // Once completion has been asked for, a later plain kill does not take it back.
    completeRequested_ = completeRequested_ || complete;
    if (!busy_) finishKilled();
}

void TweenState::finishKilled() {
    if (finished_) return;
    if (completeRequested_ && targetsAlive()) {
        // Marked busy so that a kill from a callback during the jump to the end does not enter
        // finishKilled() again.
        busy_ = true;
        seekEnd();
        busy_ = false;
        complete();
    } else {
        markFinished();
    }
}

void TweenState::complete() {
    // Finished comes first, so the callback already sees an inactive tween and killing it there
    // does nothing.
    markFinished();
    if (onComplete) {
        auto callback = std::move(onComplete);
        onComplete = nullptr;
        callback();
    }
}

void TweenState::startIfNeeded() {
    if (started_) return;
    started_ = true;
    begin();
}

// The cycle also decides which end is shown: Yoyo with 2 loops ends in cycle 1, which runs
// backwards, so it stops at the start value.
int TweenState::lastCycle() const {
    if (cycleDuration() <= kTimeEpsilon) return 0;
    if (loops < 0) return std::max(shownCycle_, 0);
    return std::max(loops, 1) - 1;
}

bool TweenState::seek(double time) {
    if (time + kTimeEpsilon < delay) {
        if (!started_) return false;
        time = delay;  // moved back into the delay: show the start
    }
    startIfNeeded();
    const double cycle = cycleDuration();
    const double played = std::max(0.0, time - delay);
    // A cycle of no length ends at once, even with endless loops, and is never divided by below.
    if (cycle <= kTimeEpsilon || (loops >= 0 && played + kTimeEpsilon >= cycle * std::max(loops, 1))) {
        return show(lastCycle(), cycle, true);
    }
    // Most tweens play their first cycle: no rounding call for those.
    const double cycles = played / cycle;
    // With delay 0.5, cycle 2 and 3 loops, time 3.0 gives played 2.5, index 1 and local 0.5; the
    // end comes at played 6. The clamp absorbs rounding at the cycle borders.
    int index = cycles < 1.0 ? 0 : static_cast<int>(std::floor(cycles));
    double local = std::clamp(played - index * cycle, 0.0, cycle);
    return show(index, local, false);
}

bool TweenState::seekEnd() {
    startIfNeeded();
    return show(lastCycle(), cycleDuration(), true);
}

void TweenState::showStart() {
    if (started_) show(0, 0.0, false);
}

bool TweenState::show(int cycle, double local, bool atEnd) {
    // A sequence seeks all its tweens on each move, so one resting at its end must not write its
    // value or call onUpdate again.
    if (cycle == shownCycle_ && local == shownLocal_) return false;
    // True only on arrival at the end; seeking back clears atEnd_, so the next pass can report it
    // again.
    const bool reached = atEnd && !atEnd_;
    shownCycle_ = cycle;
    shownLocal_ = local;
    atEnd_ = atEnd;
    render(cycle, local);
    if (onUpdate) onUpdate();
    return reached;
}

void ValueTweenState::render(int cycle, double local) {
    float t = duration_ > 0.0f ? static_cast<float>(std::clamp(local / duration_, 0.0, 1.0)) : 1.0f;
    // Flipped before easing, so the way back retraces the same curve: a quarter into a backward
    // cycle gives t = 0.75.
    if (backwardCycle(cycle)) t = 1.0f - t;
    track_->apply(t, easeValue(ease_, t));
}

}  // namespace eng::detail
