#pragma once
#include <functional>
#include <optional>

#include "engine/tween/TweenValue.h"

namespace eng {

// The value a tween writes. begin() runs when the tween starts (after its delay) and reads the
// start value; apply() writes the value for a progress: `raw` is the linear progress in [0, 1],
// `eased` the same after the easing curve.
class TweenTrack {
public:
    virtual ~TweenTrack() = default;
    virtual void begin() = 0;
    virtual void apply(float raw, float eased) = 0;
};

// A value reached through a getter and a setter, from its value at the start (or a given one)
// to an end value (or to the start plus an offset when relative).
template <class T>
class ValueTrack : public TweenTrack {
public:
    ValueTrack(std::function<T()> get, std::function<void(const T&)> set, const T& end)
        : get_(std::move(get)), set_(std::move(set)), end_(end) {}

    void begin() override {
        start_ = from_ ? *from_ : get_();
        target_ = relative_ ? addOffset(start_, end_) : end_;
    }
    void apply(float, float eased) override { set_(interpolate(start_, target_, eased)); }

    // Starts from `value` instead of the current value, and shows it at once.
    void setFrom(const T& value) {
        from_ = value;
        set_(value);
    }
    // The end value becomes an offset from the start value.
    void setRelative(bool on) { relative_ = on; }

private:
    std::function<T()> get_;
    std::function<void(const T&)> set_;
    T end_;
    std::optional<T> from_;
    bool relative_ = false;
    T start_{};
    T target_{};
};

}  // namespace eng
