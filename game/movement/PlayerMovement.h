#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"

// Drives the crowd's leader forward along the track and steers it sideways from finger drags.
class PlayerMovement : public eng::Component {
public:
    // The registered instance (the first live one).
    static eng::Ref<PlayerMovement> instance;

    float speed = 0.0f;             // forward speed, world units per second
    eng::EntityRef mainCharacter;   // the leader (the crowd's first member); empty: nothing moves
    bool isLevelEnd = false;        // level-end driving

    // Back to the tuned standard forward speed.
    void StandartSpeed();
    // A short burst of speed; run it as a timed routine.
    eng::Routine BoostMe();

    void Awake() override;
    static void Describe(eng::TypeBuilder<PlayerMovement>& b);
};
