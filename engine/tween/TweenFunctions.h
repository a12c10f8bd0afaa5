#pragma once
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenBuilder.h"
#include "engine/tween/TweenTarget.h"
#include "engine/tween/TweenTrack.h"

namespace eng {

namespace detail {
// Creates a single-value tween in the current world; an empty handle (and a log line) when there
// is no world or the duration is not valid; an empty handle when `owner` is already destroyed.
std::shared_ptr<TweenState> startTween(const TweenTarget& owner, std::unique_ptr<TweenTrack> track, float duration);
}  // namespace detail

namespace tween {

// Animates any value through a getter and a setter: float, int, vec2 (anchored screen
// positions), vec3, vec4 (colours, e.g. a material colour or a text alpha in .a) or quat.
// The tween belongs to `owner` (an entity or component): it ends silently, without callbacks,
// once the owner is destroyed, so the getter and setter may use the owner freely; and
// kill(owner) / isTweening(owner) find it. Without an owner it runs until it ends or the scene
// is unloaded.
//   tween::to([&] { return speed; }, [&](float v) { speed = v; }, 10.0f, 1.0f, this);
template <class Getter, class Setter, class T = std::decay_t<std::invoke_result_t<Getter&>>>
TweenBuilder<T> to(Getter get, Setter set, const std::type_identity_t<T>& end, float duration,
                   const TweenTarget& owner = {}) {
    auto track = std::make_unique<ValueTrack<T>>(std::move(get), std::move(set), end);
    return TweenBuilder<T>(detail::startTween(owner, std::move(track), duration));
}

// A plain timer: waits `seconds`, then runs its completion callback (unless its owner is gone;
// without an owner, unless the scene was unloaded first).
TweenBuilder<float> wait(float seconds, const TweenTarget& owner = {});

// An empty sequence to fill with append/join/insert. With an owner it also ends with the owner.
// One that belongs to nothing, and none of whose tweens does, ends when the scene is unloaded.
Sequence sequence(const TweenTarget& owner = {});

// Ends every tween of a target (an entity's tweens include those on its components). With
// complete they jump to their end and run their completion callbacks. Returns how many ended.
int kill(const TweenTarget& target, bool complete = false);
int killAll(bool complete = false);
// True while a tween of the target waits for its delay or plays.
bool isTweening(const TweenTarget& target);

// The curve of every tween that names none (OutQuad until changed).
void setDefaultEase(Ease ease);
Ease defaultEase();

}  // namespace tween
}  // namespace eng
