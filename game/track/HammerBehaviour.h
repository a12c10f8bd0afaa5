#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/particles/ParticleEffect.h"

// A hammer that smashes its head down onto the track and lifts it again for as long as it exists.
// It kills nobody itself: its head carries the tag "obstacle", and a crowd member touching it dies.
// One cycle: smash (0.8 s, in-elastic), effect and a 2 s pause, lift (1 s, linear), 2 s pause.
class HammerBehaviour : public eng::Component {
public:
    eng::Ref<eng::ParticleEffect> smashEffect;  // played when the head lands
    eng::EntityRef hammerHead;                  // the swinging head

    // Local height the hammer's frame takes at its first frame (a fixed value, not an offset).
    static constexpr float kFrameHeight = -1212.851f;
    static constexpr float kSmashSeconds = 0.8f;
    static constexpr float kLiftSeconds = 1.0f;
    static constexpr float kPauseSeconds = 2.0f;
    static constexpr float kLiftedRoll = -90.0f;  // degrees about z of the lifted head

    // Smashes the head down; the pause, the lift and the next smash follow by themselves.
    void SmashMove();

    void Start() override;
    static void Describe(eng::TypeBuilder<HammerBehaviour>& b);

private:
    void liftHead();
    // The x and y parts of the head's world rotation quaternion, used as Euler degrees: near zero
    // for an upright hammer, so the head swings about z only.
    glm::vec2 headTilt() const;
};
