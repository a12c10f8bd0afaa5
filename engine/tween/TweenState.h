#pragma once
#include <functional>
#include <memory>

#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/TweenTarget.h"
#include "engine/tween/TweenTrack.h"

namespace eng::detail {

// A running tween or sequence: its settings, where it is in time, and how it ends. Game code
// holds Tween handles, never these.
//
// Time model: `time` runs from the tween's creation; the first `delay` seconds wait; the start
// value is read when the delay has passed; then `loops` cycles of cycleDuration() each play.
class TweenState {
public:
    virtual ~TweenState() = default;

    // Settings (set while building the tween).
    float delay = 0.0f;
    int loops = 1;  // cycles to play; -1 plays without end
    LoopType loopType = LoopType::Restart;
    bool unscaledTime = false;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
    TweenTarget target;

    // The time one cycle takes.
    virtual double cycleDuration() const = 0;
    // Delay plus every cycle; infinite for endless loops.
    double totalTime() const;
    // False once this tween, or a tween inside it, has lost its target.
    virtual bool targetsAlive() const { return target.alive(); }
    // True when this tween, or a tween inside it, has a target `query` asks about.
    virtual bool touches(const TweenTarget& query) const { return target.matches(query); }
    // True when this tween, or a tween inside it, belongs to an entity or component.
    virtual bool hasOwner() const { return target.bound(); }

    // Driven by TweenSystem (top-level tweens): plays dt seconds further; when that reaches the
    // end the tween is finished and its completion callback runs.
    void advance(double dt);
    // Ends the tween; with complete, first shows its end and runs its completion callback (not
    // for a tween whose target is gone). Called from the tween's own callbacks, it takes effect
    // when the callback returns.
    void kill(bool complete);

    // Driven by a sequence (nested tweens): shows the tween `time` seconds after its start in the
    // sequence, earlier or later than before. True when this call brought it to its end.
    bool seek(double time);
    // Shows the end of the last cycle (of the cycle in progress for endless loops).
    bool seekEnd();
    // Shows the start again, for a tween that has started (a restarting sequence rewinds).
    void showStart();

    bool started() const { return started_; }
    bool finished() const { return finished_; }
    // Ended, or killed without completing: a sequence stops playing its items at once.
    bool stopping() const { return finished_ || (killRequested_ && !completeRequested_); }
    // The tween and every tween in it read as ended from now on.
    virtual void markFinished() { finished_ = true; }

    // Set when a sequence takes this tween over; parent is cleared if the sequence goes first.
    bool nested = false;
    TweenState* parent = nullptr;
    TweenState& root();

protected:
    // Reads the start values.
    virtual void begin() = 0;
    // Shows `local` seconds into cycle number `cycle`.
    virtual void render(int cycle, double local) = 0;
    bool backwardCycle(int cycle) const { return loopType == LoopType::Yoyo && cycle % 2 == 1; }

private:
    bool show(int cycle, double local, bool atEnd);
    int lastCycle() const;
    void startIfNeeded();
    void finishKilled();
    void complete();

    double elapsed_ = 0.0;
    bool started_ = false;
    bool finished_ = false;
    bool busy_ = false;  // inside advance: kills wait until it returns
    bool killRequested_ = false;
    bool completeRequested_ = false;
    bool atEnd_ = false;
    int shownCycle_ = -1;
    double shownLocal_ = -1.0;
};

// A tween of one value (a TweenTrack) over a duration with an easing curve.
class ValueTweenState : public TweenState {
public:
    ValueTweenState(std::unique_ptr<TweenTrack> track, float duration, Ease ease)
        : track_(std::move(track)), duration_(duration), ease_(ease) {}

    double cycleDuration() const override { return duration_; }
    void setEase(Ease ease) { ease_ = ease; }
    TweenTrack& track() { return *track_; }

protected:
    void begin() override { track_->begin(); }
    void render(int cycle, double local) override;

private:
    std::unique_ptr<TweenTrack> track_;
    float duration_;
    Ease ease_;
};

}  // namespace eng::detail
