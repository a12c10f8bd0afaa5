#pragma once
#include <memory>
#include <vector>

#include "engine/core/WorldSystem.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTarget.h"

namespace eng {

namespace detail {
class TweenState;
}

// Plays every tween of a world. Get it with world.system<TweenSystem>(); game code usually goes
// through the tween:: functions instead.
// Each frame, in afterUpdate, every tween advances by the world's scaled frame time (or the
// unscaled one, when asked) in creation order. A tween created while this runs (in a tween's
// callback) first advances in the next frame.
class TweenSystem : public WorldSystem {
public:
    void afterUpdate(float dt) override;
    // Tweens of the old scene's objects end with them; tweens that belong to nothing end too,
    // since their callbacks would reach into the discarded level.
    void sceneUnloaded() override;

    // Takes a new tween into the world.
    void add(std::shared_ptr<detail::TweenState> tween);

    // Ends every tween whose target is `target` (for an entity: also those on its components),
    // optionally completing them. Returns how many were ended.
    int kill(const TweenTarget& target, bool complete);
    int killAll(bool complete);
    // True while a tween (waiting for its delay or playing) has this target.
    bool isTweening(const TweenTarget& target) const;
    // Tweens waiting or playing.
    int activeCount() const;

    // The curve of every tween that names none; OutQuad unless the game sets another.
    Ease defaultEase() const { return defaultEase_; }
    void setDefaultEase(Ease ease) { defaultEase_ = ease; }

private:
    std::vector<std::shared_ptr<detail::TweenState>> tweens_;
    Ease defaultEase_ = Ease::OutQuad;
};

}  // namespace eng
