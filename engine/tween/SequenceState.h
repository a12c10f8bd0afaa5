#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/TweenState.h"

namespace eng::detail {

// A timeline of tweens and callbacks played as one tween. Each tween starts (and reads its start
// value) when the play head reaches its place; callbacks run when the play head passes them.
// Items at the same time run in the order they were added.
class SequenceState : public TweenState {
public:
    ~SequenceState() override;

    // Places a tween at `at` seconds into the cycle; the sequence takes it over.
    void add(double at, std::shared_ptr<TweenState> tween);
    void addCallback(double at, std::function<void()> callback);
    // Makes the cycle at least this long (an interval at the end).
    void extendTo(double time);

    // Where join() places the next item: the time of the item added last.
    double lastInsertTime = 0.0;

    double cycleDuration() const override;
    bool targetsAlive() const override;
    bool touches(const TweenTarget& query) const override;
    bool hasOwner() const override;
    void markFinished() override;

protected:
    void begin() override {}
    void render(int cycle, double local) override;

private:
    struct Item {
        double at = 0.0;
        std::shared_ptr<TweenState> tween;  // or
        std::function<void()> callback;
    };
    void moveHead(double to);
    void rewind();
    bool stopped() { return root().stopping(); }

    std::vector<Item> items_;
    double tail_ = 0.0;
    double head_ = -1.0;  // play head within the cycle; before the start until the first update
    int headCycle_ = -1;
};

}  // namespace eng::detail
