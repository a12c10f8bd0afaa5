#pragma once
#include <functional>
#include <memory>

#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace eng {

namespace detail {
class TweenState;
}
class TweenTrack;

// A handle to a tween or a sequence. Copies are cheap and refer to the same tween. The handle
// stays safe after the tween has ended: it then reads as not active and kill does nothing.
// A default-constructed handle refers to no tween.
class Tween {
public:
    Tween() = default;

    // True from creation (delay included) until the tween completes, is killed or loses its target.
    bool active() const;
    // Ends the tween now. With complete it first jumps to its end value and runs its completion
    // callback once; without, the value stays where it is and no callback runs. A tween inside a
    // sequence is controlled by its sequence: kill the sequence instead.
    void kill(bool complete = false);

protected:
    explicit Tween(const std::shared_ptr<detail::TweenState>& state) : state_(state) {}

    // The building steps behind the fluent setters; each does nothing once the tween has ended.
    void setDelay(float seconds);
    void setLoops(int count, LoopType type);
    void setOnUpdate(std::function<void()> callback);
    void setOnComplete(std::function<void()> callback);
    void setUnscaledTime(bool on);
    void setEase(Ease ease);
    // The value a single-value tween writes; null when the tween has ended.
    TweenTrack* liveTrack() const;

    std::weak_ptr<detail::TweenState> state_;

private:
    friend class Sequence;
};

// The settings every tween and sequence takes, each returning the builder for chaining.
template <class Self>
class TweenSettings : public Tween {
public:
    // Waits this long before starting; the start value is read when the wait is over.
    Self& delay(float seconds) {
        setDelay(seconds);
        return self();
    }
    // Plays `count` cycles, -1 without end (until killed); Yoyo plays every second one backwards.
    Self& loops(int count, LoopType type = LoopType::Restart) {
        setLoops(count, type);
        return self();
    }
    // Runs after every update that moved the value (not during the delay).
    Self& onUpdate(std::function<void()> callback) {
        setOnUpdate(std::move(callback));
        return self();
    }
    // Runs once when the tween ends by itself or is killed with complete, after the end value
    // is shown. Not when it is killed without completing or its target is destroyed.
    Self& onComplete(std::function<void()> callback) {
        setOnComplete(std::move(callback));
        return self();
    }
    // Advances with real frame time, ignoring the world's time scale (menus while paused).
    Self& unscaledTime(bool on = true) {
        setUnscaledTime(on);
        return self();
    }

protected:
    TweenSettings() = default;
    explicit TweenSettings(const std::shared_ptr<detail::TweenState>& state) : Tween(state) {}

private:
    Self& self() { return static_cast<Self&>(*this); }
};

}  // namespace eng
