#pragma once
#include "engine/core/Component.h"
#include "engine/core/Service.h"
#include "engine/particles/ParticleEffect.h"

// Holds the level end's drone and its muzzle flash for the crowd's finale; no behaviour of its own.
class DroneBehaviour : public eng::Component {
public:
    // The registered instance of the current world (the first live one).
    static constexpr eng::Service<DroneBehaviour> instance{};

    eng::EntityRef Drone;                 // shown by the crowd's finale
    eng::Ref<eng::ParticleEffect> Muzzle;  // played when a member dies at the level end

    void Awake() override;
    void OnDestroy() override;
    static void Describe(eng::TypeBuilder<DroneBehaviour>& b);
};
