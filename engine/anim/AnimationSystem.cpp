#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Assets.h"

namespace eng {

void AnimationSystem::add(Animator& animator) { animators_.push_back(animator.id()); }

void AnimationSystem::afterUpdate(float dt) {
    bool anyDead = false;
    for (size_t i = 0; i < animators_.size(); ++i) {
        auto* a = static_cast<Animator*>(world().componentAt(animators_[i]));
        if (!a) {
            anyDead = true;
            continue;
        }
        if (a->isActiveAndEnabled()) a->advance(dt);
    }
    if (anyDead) std::erase_if(animators_, [this](ObjectId id) { return world().componentAt(id) == nullptr; });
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
