/*
 * Plays a list of timed tweens and callbacks by moving one play head over it. The base class turns
 * elapsed time into a cycle and a local time and calls render(), which maps them to a head
 * position, and moveHead() then seeks every tween and fires the callbacks it crosses. Items stay
 * in the order they were added, not sorted by time. Queries and markFinished() cover the
 * sequence's own target or state as well as its children.
 */
#include "engine/tween/SequenceState.h"

#include <algorithm>

namespace eng::detail {

// A child can outlive the sequence if someone else still holds it, so its raw parent pointer must
// not be left dangling.
SequenceState::~SequenceState() {
    for (Item& item : items_) {
        if (item.tween) item.tween->parent = nullptr;
    }
}

// Once nested is set, TweenSystem skips the tween and drops it from its list, so from then on the
// item's shared pointer keeps it alive.
void SequenceState::add(double at, std::shared_ptr<TweenState> tween) {
    tween->nested = true;
    tween->parent = this;
    lastInsertTime = at;
    items_.push_back({at, std::move(tween), nullptr});
}

void SequenceState::addCallback(double at, std::function<void()> callback) {
    lastInsertTime = at;
    items_.push_back({at, nullptr, std::move(callback)});
}

void SequenceState::extendTo(double time) { tail_ = std::max(tail_, time); }

// Computed afresh on each call, because a child's delay and loops can still change after it was
// added: a 1 s tween later given 3 loops moves the end from 1 to 3.
double SequenceState::cycleDuration() const {
    double end = tail_;
    for (const Item& item : items_) {
        end = std::max(end, item.tween ? item.at + item.tween->totalTime() : item.at);
    }
    return end;
}

bool SequenceState::targetsAlive() const {
    if (!target.alive()) return false;
    for (const Item& item : items_) {
        if (item.tween && !item.tween->targetsAlive()) return false;
    }
    return true;
}

bool SequenceState::touches(const TweenTarget& query) const {
    if (target.matches(query)) return true;
    for (const Item& item : items_) {
        if (item.tween && item.tween->touches(query)) return true;
    }
    return false;
}

// One owned child is enough to keep the whole sequence running through a scene unload.
bool SequenceState::hasOwner() const {
    if (target.bound()) return true;
    for (const Item& item : items_) {
        if (item.tween && item.tween->hasOwner()) return true;
    }
    return false;
}

void SequenceState::markFinished() {
    TweenState::markFinished();
    for (Item& item : items_) {
        if (item.tween) item.tween->markFinished();
    }
}

// With length 2, going from 1.9 to 2.3 first moves the head to 2.0. A Yoyo sequence then runs back
// to 1.7, while Restart rewinds and plays from the start to 0.3.
void SequenceState::render(int cycle, double local) {
    const double length = cycleDuration();
    if (headCycle_ >= 0 && cycle != headCycle_) {
        // A new cycle: finish the pass of the old one first, so nothing on its way is skipped.
        moveHead(backwardCycle(headCycle_) ? 0.0 : length);
        if (stopped()) return;
        if (loopType == LoopType::Restart) rewind();
    }
    headCycle_ = cycle;
    moveHead(backwardCycle(cycle) ? length - local : local);
}

void SequenceState::moveHead(double to) {
    const double from = head_;
    head_ = to;
    if (to >= from) {
        for (size_t i = 0; i < items_.size() && !stopped(); ++i) {
            Item& item = items_[i];
            if (item.callback) {
                // The range excludes the old head and includes the new one, so a callback on a
                // boundary fires once per pass. The initial head of -1 lets a callback at 0 fire.
                if (from < item.at && item.at <= to) item.callback();
            } else if (item.tween->seek(to - item.at) && item.tween->onComplete) {
                // Called through a copy that stays in place, since a looping sequence completes
                // this child again in its next cycle.
                auto callback = item.tween->onComplete;
                callback();
            }
        }
    } else {
        // Backwards, later items go first, so when several tweens write one value the earliest
        // added has the last word. Completion callbacks do not run in this direction.
        for (size_t i = items_.size(); i-- > 0 && !stopped();) {
            Item& item = items_[i];
            if (item.callback) {
                if (to <= item.at && item.at < from) item.callback();
            } else {
                item.tween->seek(to - item.at);
            }
        }
    }
}

void SequenceState::rewind() {
    for (size_t i = items_.size(); i-- > 0;) {
        if (items_[i].tween) items_[i].tween->showStart();
    }
    head_ = -1.0;
}

}  // namespace eng::detail
