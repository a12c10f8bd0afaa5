#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {

void AnimationSystem::add(Animator& animator) {
    animator.systemIndex_ = animators_.size();
    animators_.push_back(&animator);
}

void AnimationSystem::remove(Animator& animator) {
    const size_t i = animator.systemIndex_;
    if (i >= animators_.size() || animators_[i] != &animator) return;
    animators_[i] = nullptr;
    anyRemoved_ = true;
}

// Pointers, not handles: a destroyed animator leaves the list in its OnDestroy, before its
// memory goes, so the loop reads nothing but the animators themselves.
void AnimationSystem::afterUpdate(float dt) {
    // A crowd's animators are scattered in memory: each one's lines are asked for well before
    // its turn, and what they point at (its entity, its controller path) a little later.
    constexpr size_t kFetchAhead = 16;
    constexpr size_t kFollowAhead = 8;
    const size_t n = animators_.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kFetchAhead < n && animators_[i + kFetchAhead]) animators_[i + kFetchAhead]->prefetchSelf();
        if (i + kFollowAhead < n && animators_[i + kFollowAhead]) animators_[i + kFollowAhead]->prefetchReferenced();
        Animator* a = animators_[i];
        if (a && a->isActiveAndEnabled()) a->advance(dt);
    }
    if (!anyRemoved_) return;
    anyRemoved_ = false;
    size_t kept = 0;
    for (Animator* a : animators_) {
        if (!a) continue;
        a->systemIndex_ = kept;
        animators_[kept++] = a;
    }
    animators_.resize(kept);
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
    controllers_[path] = parsed;
    return parsed;
}

bool AnimationSystem::warnOnce(const std::string& key, const std::string& line) {
    if (!warned_.insert(key).second) return false;
    log(line);
    return true;
}

}  // namespace eng
