#pragma once
#include <set>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/WorldSystem.h"

namespace eng {

class ParticleEffect;

// Simulates every active, enabled ParticleEffect of the world once per frame, after the
// animation system, with the world's seeded random source (so a run is repeatable).
class ParticleSystem : public WorldSystem {
public:
    int order() const override { return 30; }
    void afterUpdate(float dt) override;

    // Called by ParticleEffect::Awake; effects are simulated in the order they woke.
    void add(ParticleEffect& effect);
    // Every live effect (active or not), for the renderer and tools.
    std::vector<ParticleEffect*> effects() const;
    // Logs `line` the first time `key` is seen (bad settings of a template spawned many times).
    void warnOnce(const std::string& key, const std::string& line);

private:
    std::vector<ObjectId> effects_;
    std::set<std::string> warned_;
};

}  // namespace eng
