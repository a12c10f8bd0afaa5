#pragma once
#include <memory>

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenTrack.h"

namespace eng {

// The handle a tween of one value is built through: the common settings plus easing and the
// start value. T is the animated type (for entity shortcuts, what the end value is given as).
template <class T>
class TweenBuilder : public TweenSettings<TweenBuilder<T>> {
public:
    TweenBuilder() = default;
    explicit TweenBuilder(const std::shared_ptr<detail::TweenState>& state) : TweenSettings<TweenBuilder<T>>(state) {}

    // Uses this curve instead of the game-wide default.
    TweenBuilder& ease(Ease curve) {
        this->setEase(curve);
        return *this;
    }
    // Starts from `value` instead of the value at the start, and shows `value` at once (so it
    // also holds during the delay).
    TweenBuilder& from(const T& value) {
        if (ValueTrack<T>* track = valueTrack("from()")) track->setFrom(value);
        return *this;
    }
    // Treats the end value as an offset from the start value (for rotations: a turn after it).
    TweenBuilder& relative(bool on = true) {
        if (ValueTrack<T>* track = valueTrack("relative()")) track->setRelative(on);
        return *this;
    }

private:
    ValueTrack<T>* valueTrack(const char* what) const {
        TweenTrack* track = this->liveTrack();
        if (!track) return nullptr;
        auto* value = dynamic_cast<ValueTrack<T>*>(track);
        if (!value) log(std::string("tween: ") + what + " does not apply to punch, jump or turn tweens; ignored");
        return value;
    }
};

}  // namespace eng
