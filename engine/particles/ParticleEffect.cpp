/*
 * Emits particles and moves them, one simulate call per frame. Awake joins the ParticleSystem,
 * cleans the settings and may call play, which only resets the cycle and marks a burst as due.
 * simulate then ages, removes and moves the existing particles before it emits new ones, so a new
 * particle is first seen at its starting point with age 0. Bursts and the steady rate both go
 * through emit, which enforces the particle limit, and emitOne, which places a single particle.
 */
#include "engine/particles/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"

namespace eng {

ENG_REGISTER_COMPONENT(ParticleEffect);

namespace {
constexpr float kGravity = 9.81f;
constexpr float kPi = 3.14159265358979323846f;
constexpr int kParticleCap = 100000;
}  // namespace

void ParticleEffect::Describe(TypeBuilder<ParticleEffect>& b) {
    b.field("duration", &ParticleEffect::duration)
        .field("looping", &ParticleEffect::looping)
        .field("playOnAwake", &ParticleEffect::playOnAwake)
        .field("startLifetime", &ParticleEffect::startLifetime)
        .field("startSpeed", &ParticleEffect::startSpeed)
        .field("startSize", &ParticleEffect::startSize)
        .field("startColor", &ParticleEffect::startColor)
        .field("emissionRate", &ParticleEffect::emissionRate)
        .field("burstCount", &ParticleEffect::burstCount)
        .field("gravity", &ParticleEffect::gravity)
        .field("shape", &ParticleEffect::shape)
        .field("radius", &ParticleEffect::radius)
        .field("angle", &ParticleEffect::angle)
        .field("maxParticles", &ParticleEffect::maxParticles)
        .field("destroyWhenDone", &ParticleEffect::destroyWhenDone);
}

void ParticleEffect::Awake() {
    // Joining does not depend on playOnAwake, so an effect started later by play() is simulated
    // too.
    world().system<ParticleSystem>().add(*this);
    validate();
    if (playOnAwake) play();
}

// Absurd settings get one log line per entity name and field, and a safe value.
void ParticleEffect::validate() {
    // Hands back whether the value was bad, so the caller assigns the replacement; the text in
    // fallback is only for the log.
    auto fix = [this](bool bad, const char* field, const std::string& fallback) {
        if (!bad) return false;
        world().system<ParticleSystem>().warnOnce(
            name() + "." + field, "ParticleEffect on '" + name() + "': bad " + field + ", using " + fallback);
        return true;
    };
    // Writing the test as a negated comparison also catches NaN, for which every ordering
    // comparison is false.
    if (fix(!(duration >= 0.0f) || !std::isfinite(duration), "duration", "1")) duration = 1.0f;
    // Comes after the duration repair: a looping effect with duration -1 gets 1 and keeps looping,
    // while one with duration 0 plays a single cycle.
    if (fix(looping && duration <= 0.0f, "duration", "no looping (a looping cycle needs a duration above 0)"))
        looping = false;
    if (fix(!(startLifetime > 0.0f) || !std::isfinite(startLifetime), "startLifetime", "1")) startLifetime = 1.0f;
    if (fix(!std::isfinite(startSpeed), "startSpeed", "0")) startSpeed = 0.0f;
    if (fix(!(startSize >= 0.0f) || !std::isfinite(startSize), "startSize", "0.1")) startSize = 0.1f;
    if (fix(!(emissionRate >= 0.0f) || !std::isfinite(emissionRate), "emissionRate", "0")) emissionRate = 0.0f;
    if (fix(burstCount < 0, "burstCount", "0")) burstCount = 0;
    if (fix(!std::isfinite(gravity), "gravity", "0")) gravity = 0.0f;
    if (fix(shape != "sphere" && shape != "cone", "shape", "sphere")) shape = "sphere";
    if (fix(!(radius >= 0.0f) || !std::isfinite(radius), "radius", "0")) radius = 0.0f;
    if (fix(!(angle >= 0.0f && angle <= 90.0f), "angle", "a value clamped to 0..90"))
        angle = std::isfinite(angle) ? std::clamp(angle, 0.0f, 90.0f) : 25.0f;
    if (fix(maxParticles < 0 || maxParticles > kParticleCap, "maxParticles", "a value clamped to 0..100000"))
        maxParticles = std::clamp(maxParticles, 0, kParticleCap);
}

void ParticleEffect::play() {
    if (playing_) return;
    // Fields may have been changed since Awake, so they are checked again for each new run.
    validate();
    playing_ = true;
    played_ = true;
    burstDue_ = true;
    elapsed_ = 0.0f;
    emitCarry_ = 0.0f;
}

void ParticleEffect::stop() {
    playing_ = false;
    burstDue_ = false;
}

void ParticleEffect::clear() { particles_.clear(); }

void ParticleEffect::emit(int count) {
    // The limit is clamped again because maxParticles can change while playing. If it drops below
    // the number alive, room is negative and nothing is emitted; a negative count emits nothing
    // either.
    int room = std::clamp(maxParticles, 0, kParticleCap) - static_cast<int>(particles_.size());
    for (int i = 0; i < std::min(count, room); ++i) emitOne();
}

void ParticleEffect::emitOne() {
    Random& rng = world().random();
    glm::vec3 offset(0.0f), dir(0.0f, 1.0f, 0.0f);
    const float r = std::max(radius, 0.0f);
    if (shape == "cone") {
        float u = rng.value();
        float phi = rng.value() * 2.0f * kPi;
        // The square root spreads particles evenly over the disc's area instead of crowding the
        // centre. With u = 0.25, rim is 0.5, so a radius of 0.1 starts the particle 0.05 from the
        // centre and an angle of 25 tilts it by 12.5 degrees.
        float rim = std::sqrt(u);  // 0 at the centre of the disc, 1 at its edge
        // With no disc all particles start at one point, so the tilt gets its own random draw.
        float spread = r > 0.0f ? rim : rng.value();  // outer particles spread most
        float tilt = std::clamp(angle, 0.0f, 90.0f) * (kPi / 180.0f) * spread;
        offset = glm::vec3(r * rim * std::cos(phi), r * rim * std::sin(phi), 0.0f);
        dir = glm::vec3(std::sin(tilt) * std::cos(phi), std::sin(tilt) * std::sin(phi), std::cos(tilt));
    } else {
        glm::vec3 v = rng.insideUnitSphere();
        float len = glm::length(v);
        // A point almost at the centre has no usable direction, so dir stays straight up and the
        // division by a tiny length is avoided.
        if (len > 1e-6f) dir = v / len;
        offset = v * r;
    }
    // Offset and direction are built in local space and rotated into the world here; the entity's
    // scale is not applied.
    const glm::quat rot = transform().rotation();
    Particle p;
    p.position = transform().position() + rot * offset;
    p.velocity = rot * dir * startSpeed;
    p.color = startColor;
    p.size = startSize;
    p.lifetime = startLifetime > 0.0f ? startLifetime : 1.0f;
    particles_.push_back(p);
}

void ParticleEffect::simulate(float dt) {
    for (auto& p : particles_) p.age += dt;
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    // Velocity is updated before position, so this frame's fall already counts in this frame's
    // movement.
    const float fall = gravity * kGravity * dt;
    for (auto& p : particles_) {
        p.velocity.y -= fall;
        p.position += p.velocity * dt;
    }
    if (playing_) {
        if (burstDue_) {
            burstDue_ = false;
            emit(burstCount);
        }
        const float cycle = std::max(duration, 0.0f);
        // A single cycle emits only for the part of the frame inside it: with duration 1, elapsed
        // 0.95 and dt 0.1, that is 0.05 seconds.
        const float emitting = looping ? dt : std::clamp(cycle - elapsed_, 0.0f, dt);
        emitCarry_ = std::min(emitCarry_ + std::max(emissionRate, 0.0f) * emitting, static_cast<float>(kParticleCap));
        // Only whole particles are emitted and the fraction is kept: at 25 per second and dt 0.1,
        // the first frame owes 2.5 and emits 2, the next owes 3.0 and emits 3. Particles refused
        // for lack of room are not owed again.
        int owed = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(owed);
        emit(owed);
        elapsed_ += dt;
        if (elapsed_ >= cycle) {
            if (looping && cycle > 0.0f) {
                // The overshoot carries into the next cycle, so looping does not drift with the
                // frame length.
                elapsed_ = std::fmod(elapsed_, cycle);
                emit(burstCount);  // the next cycle's burst
            } else {
                playing_ = false;
            }
        }
    }
    // played_ keeps an effect that is still waiting for its first play() from being destroyed for
    // being empty.
    if (destroyWhenDone && played_ && !playing_ && particles_.empty()) world().destroy(&entity());
}

}  // namespace eng
