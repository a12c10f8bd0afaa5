/*
 * Keeps the playback state of awake animators in fixed chunks of slots and advances the owned,
 * active ones each frame. add copies an animator's own playback into a slot and repoints it there;
 * release copies it back, so the animator reads its state through one pointer either way. It also
 * caches controllers by path and remembers which log keys have been used.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {

// With used_ at 2500 the chunks yield 1024, 1024 and 452 slots. Released slots are visited too, so
// callbacks must test owner.
template <class F>
void AnimationSystem::forEachSlot(F&& f) {
    for (size_t chunk = 0; chunk * kChunkSlots < used_; ++chunk) {
        AnimatorPlayback* slots = chunks_[chunk].get();
        const size_t n = std::min(kChunkSlots, used_ - chunk * kChunkSlots);
        for (size_t i = 0; i < n; ++i) f(slots[i]);
    }
}

AnimationSystem::~AnimationSystem() {
    // Animators that outlive the system keep their state.
    forEachSlot([&](AnimatorPlayback& slot) {
        if (slot.owner) release(slot);
    });
}

void AnimationSystem::add(Animator& animator) {
    if (animator.hot_ != &animator.own_) return;
    AnimatorPlayback* slot = nullptr;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        if (used_ == chunks_.size() * kChunkSlots) chunks_.push_back(std::make_unique<AnimatorPlayback[]>(kChunkSlots));
        slot = &chunks_.back()[used_ % kChunkSlots];
        ++used_;
    }
    *slot = animator.own_;
    slot->owner = &animator;
    animator.hot_ = slot;
}

void AnimationSystem::remove(Animator& animator) {
    if (animator.hot_ == &animator.own_ || animator.hot_->owner != &animator) return;
    release(*animator.hot_);
}

// The owner is read before the slot is wiped. used_ stays as it is, so the destructor can release
// slots while walking them.
void AnimationSystem::release(AnimatorPlayback& slot) {
    Animator& animator = *slot.owner;
    animator.own_ = slot;
    animator.own_.owner = nullptr;
    animator.hot_ = &animator.own_;
    slot = AnimatorPlayback{};
    free_.push_back(&slot);
}

void AnimationSystem::afterUpdate(float dt) {
    forEachSlot([dt](AnimatorPlayback& slot) {
        if (slot.owner && slot.active) Animator::advance(slot, dt);
    });
}

std::shared_ptr<const AnimatorController> AnimationSystem::controller(const std::string& path) {
    auto hit = controllers_.find(path);
    if (hit != controllers_.end()) return hit->second;
    std::string why;
    const nlohmann::json* doc = world().assets().json(path, &why);
    std::shared_ptr<const AnimatorController> parsed;
    if (!doc) {
        log("animation controller '" + path + "' cannot be loaded: " + why);
    } else {
        std::vector<std::string> errors;
        parsed = AnimatorController::parse(*doc, world().assets().fileFor(path), errors);
        for (const auto& e : errors) log(e);
    }
    // Null is stored as well, so a failed path is neither read nor logged again.
    controllers_[path] = parsed;
    return parsed;
}

bool AnimationSystem::warnOnce(const std::string& key, const std::string& line) {
    if (!warned_.insert(key).second) return false;
    log(line);
    return true;
}

}  // namespace eng
