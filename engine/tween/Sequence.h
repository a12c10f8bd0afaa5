#pragma once
#include <functional>
#include <memory>

#include "engine/tween/Tween.h"

namespace eng {

namespace detail {
class SequenceState;
}

// A timeline of tweens, intervals and callbacks that plays as one tween (with its own delay,
// loops and callbacks). Build it before its first update: a sequence that has started, or a
// tween that has started or already belongs to a sequence, is refused with a log line.
// Each tween in it starts, and reads its start value, when the sequence reaches it. The whole
// sequence ends silently when any tween in it loses its target, and kill(entity) or
// isTweening(entity) find the sequence through any of its tweens.
class Sequence : public TweenSettings<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(const std::shared_ptr<detail::SequenceState>& state);

    // Adds a tween after everything added so far.
    Sequence& append(const Tween& tween);
    // Adds a tween at the same time as the item added last (tween, callback or interval).
    Sequence& join(const Tween& tween);
    // Adds a tween at `time` seconds into the sequence.
    Sequence& insert(float time, const Tween& tween);
    // Adds a pause after everything added so far.
    Sequence& appendInterval(float seconds);
    // Runs `callback` when the sequence gets past everything added so far.
    Sequence& appendCallback(std::function<void()> callback);
    // Runs `callback` at `time` seconds into the sequence.
    Sequence& insertCallback(float time, std::function<void()> callback);

    // Seconds one cycle of the sequence lasts; 0 for no sequence.
    float duration() const;

private:
    std::shared_ptr<detail::SequenceState> building() const;
    void place(double time, const Tween& tween);
};

}  // namespace eng
