#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/WorldSystem.h"

namespace eng {

class Animator;
class AnimatorController;

// Advances every active, enabled Animator of the world once per frame (after Update, routines
// and delayed calls) and keeps the parsed controller assets, one shared copy per path.
class AnimationSystem : public WorldSystem {
public:
    int order() const override { return 20; }
    void afterUpdate(float dt) override;

    // Called by Animator::Awake; animators are advanced in the order they woke.
    void add(Animator& animator);
    // Called by Animator::OnDestroy: it is not advanced again.
    void remove(Animator& animator);
    // The controller at an asset path, parsed once; null (logged once) when missing or not JSON.
    std::shared_ptr<const AnimatorController> controller(const std::string& path);
    // Logs `line` the first time `key` is seen; true when it logged.
    bool warnOnce(const std::string& key, const std::string& line);

private:
    std::vector<Animator*> animators_;  // null where one was destroyed, until the next afterUpdate
    bool anyRemoved_ = false;
    std::map<std::string, std::shared_ptr<const AnimatorController>> controllers_;
    std::set<std::string> warned_;
};

}  // namespace eng
