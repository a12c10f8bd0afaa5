/*
 * Creates tweens and sequences in the current world's TweenSystem and forwards the group
 * operations to it. The system's list holds the strong reference and the returned handles only
 * weak ones, so a new state has to be added before its handle is returned. Without a world,
 * creation gives an empty handle, on which further chained calls do nothing.
 */
#include "engine/tween/TweenFunctions.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/tween/SequenceState.h"
#include "engine/tween/TweenState.h"
#include "engine/tween/TweenSystem.h"

namespace eng {
namespace {
TweenSystem* currentSystem() {
    World* w = World::current();
    return w ? &w->system<TweenSystem>() : nullptr;
}
}  // namespace

namespace detail {
// The default ease is copied in here, so a later setDefaultEase() changes only tweens created
// after it. A duration of 0 is allowed: the tween ends in the first update after its delay.
std::shared_ptr<TweenState> startTween(const TweenTarget& owner, std::unique_ptr<TweenTrack> track, float duration) {
    TweenSystem* system = currentSystem();
    if (!system) {
        log("tween: started with no world; ignored");
        return nullptr;
    }
    if (!owner.alive()) return nullptr;
    if (!(duration >= 0.0f) || !std::isfinite(duration)) {
        log("tween: duration " + std::to_string(duration) + " is not valid; using 0");
        duration = 0.0f;
    }
    auto tween = std::make_shared<ValueTweenState>(std::move(track), duration, system->defaultEase());
    // The owner is set before the system gets the tween, so kill() and isTweening() can find it
    // from the start.
    tween->target = owner;
    system->add(tween);
    return tween;
}
}  // namespace detail

namespace tween {

// Animates a private float from 0 to 1. Both lambdas share the clock, which lives as long as the
// track that holds them.
TweenBuilder<float> wait(float seconds, const TweenTarget& owner) {
    auto clock = std::make_shared<float>(0.0f);
    return to([clock] { return *clock; }, [clock](float v) { *clock = v; }, 1.0f, seconds, owner)
        .ease(Ease::Linear);
}

Sequence sequence(const TweenTarget& owner) {
    TweenSystem* system = currentSystem();
    if (!system) {
        log("sequence: started with no world; ignored");
        return {};
    }
    if (!owner.alive()) return {};
    auto state = std::make_shared<detail::SequenceState>();
    state->target = owner;
    system->add(state);
    return Sequence(state);
}

int kill(const TweenTarget& target, bool complete) {
    TweenSystem* system = currentSystem();
    return system ? system->kill(target, complete) : 0;
}

int killAll(bool complete) {
    TweenSystem* system = currentSystem();
    return system ? system->killAll(complete) : 0;
}

// Looks the system up with findSystem(), whose result may be null; that simply means nothing is
// tweening.
bool isTweening(const TweenTarget& target) {
    World* w = World::current();
    TweenSystem* system = w ? w->findSystem<TweenSystem>() : nullptr;
    return system && system->isTweening(target);
}

void setDefaultEase(Ease ease) {
    if (TweenSystem* system = currentSystem()) system->setDefaultEase(ease);
}

Ease defaultEase() {
    TweenSystem* system = currentSystem();
    return system ? system->defaultEase() : Ease::OutQuad;
}

}  // namespace tween
}  // namespace eng
