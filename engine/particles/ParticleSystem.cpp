/*
 * Keeps the ids of the world's particle effects and steps the active ones each frame. Each use
 * looks the id up again, so a destroyed effect shows up as null rather than as a dangling pointer.
 */
#include "engine/particles/ParticleSystem.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleEffect.h"

namespace eng {

void ParticleSystem::add(ParticleEffect& effect) { effects_.push_back(effect.id()); }

void ParticleSystem::afterUpdate(float dt) {
    bool anyDead = false;
    for (size_t i = 0; i < effects_.size(); ++i) {
        // The cast relies on add being the only place that puts ids in this list.
        auto* e = static_cast<ParticleEffect*>(world().componentAt(effects_[i]));
        if (!e) {
            anyDead = true;
            continue;
        }
        if (e->isActiveAndEnabled()) e->simulate(dt);
    }
    // Removal waits until the loop is over so the indexes do not shift; disabled effects stay
    // listed.
    if (anyDead) std::erase_if(effects_, [this](ObjectId id) { return world().componentAt(id) == nullptr; });
}

std::vector<ParticleEffect*> ParticleSystem::effects() const {
    std::vector<ParticleEffect*> out;
    for (ObjectId id : effects_) {
        if (auto* e = static_cast<ParticleEffect*>(world().componentAt(id))) out.push_back(e);
    }
    return out;
}

void ParticleSystem::warnOnce(const std::string& key, const std::string& line) {
    if (warned_.insert(key).second) log(line);
}

}  // namespace eng
