#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/AnimatorPlayback.h"
#include "engine/core/WorldSystem.h"

namespace eng {

class Animator;
class AnimatorController;

// Advances every active, enabled Animator of the world once per frame (after Update, routines
// and delayed calls) and keeps the parsed controller assets, one shared copy per path.
// The awake animators' playback state sits here in one block, walked in order each frame; each
// animator's frame depends on nothing but its own state, so the order they are advanced in
// does not matter.
class AnimationSystem : public WorldSystem {
public:
    ~AnimationSystem() override;
    int order() const override { return 20; }
    void afterUpdate(float dt) override;

    // Called by Animator::Awake: its playback moves into the block.
    void add(Animator& animator);
    // Called by Animator::OnDestroy: its playback moves back into it and is not advanced again.
    void remove(Animator& animator);
    // The controller at an asset path, parsed once; null (logged once) when missing or not JSON.
    std::shared_ptr<const AnimatorController> controller(const std::string& path);
    // Logs `line` the first time `key` is seen; true when it logged.
    bool warnOnce(const std::string& key, const std::string& line);

private:
    void release(AnimatorPlayback& slot);
    template <class F>
    void forEachSlot(F&& f);
    // Slots sit in large chunks that never move while others come and go: a crowd's frame walks
    // a few long runs of memory, not a block every few animators.
    static constexpr size_t kChunkSlots = 1024;
    std::vector<std::unique_ptr<AnimatorPlayback[]>> chunks_;
    size_t used_ = 0;  // slots handed out so far, over every chunk (the last one partly)
    std::vector<AnimatorPlayback*> free_;
    std::map<std::string, std::shared_ptr<const AnimatorController>> controllers_;
    std::set<std::string> warned_;
};

}  // namespace eng
