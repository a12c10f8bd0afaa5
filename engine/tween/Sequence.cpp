/*
 * Turns chained building calls into timed items held by a shared SequenceState. Each adding call
 * first asks building() for the state, and gets none once the sequence has started, ended or gone;
 * the call then adds nothing and the chain goes on. Tweens also pass through place(), which checks
 * the child before the state takes it over. The insert positions are read from the state at the
 * moment of the call, so call order decides where append() and join() put an item.
 */
#include "engine/tween/Sequence.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/tween/SequenceState.h"

namespace eng {
namespace {
// NaN and negatives fail the first test and infinity the second, so a bad time can never make the
// cycle endless.
double validTime(float seconds, const char* what) {
    if (seconds >= 0.0f && std::isfinite(seconds)) return seconds;
    log(std::string("sequence: ") + what + " " + std::to_string(seconds) + " is not valid; using 0");
    return 0.0;
}
}  // namespace

Sequence::Sequence(const std::shared_ptr<detail::SequenceState>& state) : TweenSettings<Sequence>(state) {}

std::shared_ptr<detail::SequenceState> Sequence::building() const {
    auto state = state_.lock();
    if (!state || state->finished()) return nullptr;
    if (state->started()) {
        log("sequence: it is already playing; nothing more can be added");
        return nullptr;
    }
    return std::static_pointer_cast<detail::SequenceState>(state);
}

void Sequence::place(double time, const Tween& tween) {
    auto sequence = building();
    auto child = tween.state_.lock();
    if (!sequence || !child || child->finished()) return;
    // A sequence added to itself would become its own parent, and root() would then loop forever.
    if (child.get() == sequence.get() || child->nested || child->started()) {
        log("sequence: a tween that is playing or already in a sequence cannot be added; ignored");
        return;
    }
    // An endless child has an infinite totalTime(), which would leave no end at which to append
    // the next item.
    if (child->loops < 0) {
        log("sequence: a tween inside a sequence cannot loop without end; playing it once");
        child->loops = 1;
    }
    sequence->add(time, std::move(child));
}

Sequence& Sequence::append(const Tween& tween) {
    if (auto sequence = building()) place(sequence->cycleDuration(), tween);
    return *this;
}

Sequence& Sequence::join(const Tween& tween) {
    if (auto sequence = building()) place(sequence->lastInsertTime, tween);
    return *this;
}

Sequence& Sequence::insert(float time, const Tween& tween) {
    place(validTime(time, "insert time"), tween);
    return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
    if (auto sequence = building()) {
        // The pause counts as an item for join(). After a 2 s tween, appendInterval(1) sets
        // lastInsertTime to 2 and the tail to 3, so join() places at 2 and append() at 3.
        double start = sequence->cycleDuration();
        sequence->lastInsertTime = start;
        sequence->extendTo(start + validTime(seconds, "interval"));
    }
    return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> callback) {
    if (auto sequence = building()) sequence->addCallback(sequence->cycleDuration(), std::move(callback));
    return *this;
}

Sequence& Sequence::insertCallback(float time, std::function<void()> callback) {
    if (auto sequence = building()) sequence->addCallback(validTime(time, "callback time"), std::move(callback));
    return *this;
}

float Sequence::duration() const {
    auto state = state_.lock();
    return state ? static_cast<float>(state->cycleDuration()) : 0.0f;
}

}  // namespace eng

