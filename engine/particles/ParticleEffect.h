#pragma once
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/particles/Particle.h"

namespace eng {

// An emitter of simple particles, set up in a template and spawned with world.instantiate.
// Particles live in world space (moving the emitter leaves emitted ones behind) and are plain
// data for the renderer. Simulated by ParticleSystem after Update with the world's seeded random.
//
// Playing runs cycles of `duration` seconds: each cycle starts with `burstCount` particles and
// emits `emissionRate` per second; a non-looping effect stops emitting after one cycle. Emission
// happens in the simulation step, so fields changed right after spawning (setStartColor) apply
// to the first burst. Each particle starts at the emitter's shape with startSpeed along the
// shape's direction, startSize, startColor, startLifetime, and falls by gravity x 9.81 m/s^2.
// Shapes: "sphere" (inside `radius`, moving outward) and "cone" (from a disc of `radius` facing
// the entity's forward axis, spreading up to `angle` degrees).
class ParticleEffect : public Component {
public:
    float duration = 1.0f;  // seconds per emission cycle
    bool looping = false;
    bool playOnAwake = true;
    float startLifetime = 1.0f;  // seconds
    float startSpeed = 1.0f;     // world units per second
    float startSize = 0.1f;      // world units
    glm::vec4 startColor{1.0f};
    float emissionRate = 0.0f;  // particles per second while playing
    int burstCount = 10;        // particles at the start of every cycle
    float gravity = 0.0f;       // multiple of 9.81 m/s^2 downward
    std::string shape = "sphere";
    float radius = 0.1f;
    float angle = 25.0f;     // cone half-angle in degrees
    int maxParticles = 100;  // emission pauses while this many are alive
    bool destroyWhenDone = false;  // destroys the entity once played, stopped and empty

    static void Describe(TypeBuilder<ParticleEffect>& b);
    void Awake() override;

    // Starts a cycle with its burst; no effect while already playing.
    void play();
    // Stops emitting; particles already out live to the end of their lifetime.
    void stop();
    // Removes every live particle (emission goes on if playing).
    void clear();
    bool isPlaying() const { return playing_; }
    bool isAlive() const { return playing_ || !particles_.empty(); }  // emitting or showing particles
    // Colour of particles emitted from now on.
    void setStartColor(const glm::vec4& color) { startColor = color; }
    // Emits `count` particles at once (respecting maxParticles).
    void emit(int count);
    // Seconds into the current cycle.
    float time() const { return elapsed_; }

    const std::vector<Particle>& particles() const { return particles_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    // One frame of emission and motion (called by ParticleSystem).
    void simulate(float dt);

private:
    void validate();
    void emitOne();

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool played_ = false;
    bool burstDue_ = false;
    float elapsed_ = 0.0f;
    float emitCarry_ = 0.0f;  // fractional particles owed by emissionRate
};

}  // namespace eng
