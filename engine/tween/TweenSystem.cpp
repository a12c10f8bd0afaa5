#include "engine/tween/TweenSystem.h"

#include "engine/core/World.h"
#include "engine/tween/TweenState.h"

namespace eng {
namespace {
bool running(const detail::TweenState& tween) { return !tween.finished() && !tween.nested; }
}  // namespace

void TweenSystem::add(std::shared_ptr<detail::TweenState> tween) { tweens_.push_back(std::move(tween)); }

void TweenSystem::afterUpdate(float dt) {
    const float unscaled = world().time().unscaledDeltaTime;
    // Tweens added from callbacks during this pass land behind `count` and wait for next frame.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        // Held by the list until the pass ends (callbacks only append), so no copy of the handle.
        detail::TweenState& tween = *tweens_[i];
        if (!running(tween)) continue;
        if (!tween.targetsAlive()) {
            tween.markFinished();  // silently: nothing of its target is left to call back about
            continue;
        }
        tween.advance(tween.unscaledTime ? unscaled : dt);
    }
    std::erase_if(tweens_, [](const std::shared_ptr<detail::TweenState>& t) { return !running(*t); });
}

void TweenSystem::sceneUnloaded() {
    for (const auto& tween : tweens_) {
        if (running(*tween) && !tween->hasOwner()) tween->markFinished();
    }
}

int TweenSystem::kill(const TweenTarget& target, bool complete) {
    int killed = 0;
    for (size_t i = 0, count = tweens_.size(); i < count; ++i) {
        std::shared_ptr<detail::TweenState> tween = tweens_[i];
        if (!running(*tween) || !tween->touches(target)) continue;
        tween->kill(complete);
        ++killed;
    }
    return killed;
}

int TweenSystem::killAll(bool complete) {
    int killed = 0;
    for (size_t i = 0, count = tweens_.size(); i < count; ++i) {
        std::shared_ptr<detail::TweenState> tween = tweens_[i];
        if (!running(*tween)) continue;
        tween->kill(complete);
        ++killed;
    }
    return killed;
}

bool TweenSystem::isTweening(const TweenTarget& target) const {
    for (const auto& tween : tweens_) {
        if (running(*tween) && tween->targetsAlive() && tween->touches(target)) return true;
    }
    return false;
}

int TweenSystem::activeCount() const {
    int n = 0;
    for (const auto& tween : tweens_) {
        if (running(*tween) && tween->targetsAlive()) ++n;
    }
    return n;
}

}  // namespace eng
