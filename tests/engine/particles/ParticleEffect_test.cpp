/*
 * Drives ParticleEffect through whole world steps and reads back its particles. Most tests take a
 * stopped effect from the fixture, set its fields, call play and then step, because emission
 * happens in the step and not in play. Others let the effect start by itself, from addComponent or
 * from a template written to the scratch content folder. Expected counts and ages follow from the
 * fixed step length, so changing kDt means working them out again.
 */
#include "engine/particles/ParticleEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"
#include "tests/engine/graphics/ScratchWorld.h"

namespace eng {
namespace {

// An eighth of a second is exact in binary, so sums such as 0.25 and 0.5 land precisely on the
// cycle and lifetime limits tested below.
constexpr float kDt = 0.125f;

class ParticleEffectTest : public ::testing::Test {
protected:
    // A burst-only effect, not yet playing, at a place of its own.
    ParticleEffect* spawn(const glm::vec3& at = glm::vec3(1.0f, 2.0f, 3.0f)) {
        Entity* e = content.world().createEntity("Effect");
        e->transform().setPosition(at);
        auto* fx = e->addComponent<ParticleEffect>();
        // A newly added effect plays by itself; stopping it here lets a test set the fields before
        // the first burst.
        fx->stop();
        return fx;
    }

    test::ScratchWorld content;
};

TEST_F(ParticleEffectTest, BurstAppearsAtTheEmitterAndExpiresAfterItsLifetime) {
    ParticleEffect* fx = spawn();
    fx->burstCount = 12;
    // With no radius the particles start exactly at the emitter, which allows the exact position
    // comparison below.
    fx->radius = 0.0f;
    fx->startLifetime = 0.5f;
    fx->duration = 0.25f;
    fx->play();
    EXPECT_EQ(fx->particleCount(), 0) << "emission belongs to the simulation step";
    content.steps(1, kDt);
    ASSERT_EQ(fx->particleCount(), 12);
    for (const Particle& p : fx->particles()) {
        EXPECT_EQ(p.position, glm::vec3(1.0f, 2.0f, 3.0f));
        EXPECT_NEAR(glm::length(p.velocity), fx->startSpeed, 1e-5f);
        EXPECT_FLOAT_EQ(p.size, fx->startSize);
    }
    content.steps(2, kDt);  // 0.25 s: the cycle is over, the particles are not
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_TRUE(fx->isAlive());
    EXPECT_EQ(fx->particleCount(), 12);
    // The step that emits a particle adds no age to it: three steps have run, but the age is 2 *
    // 0.125 = 0.25.
    EXPECT_FLOAT_EQ(fx->particles()[0].age, 0.25f);
    content.steps(2, kDt);  // age 0.5 = lifetime
    EXPECT_EQ(fx->particleCount(), 0);
    EXPECT_FALSE(fx->isAlive());
}

TEST_F(ParticleEffectTest, RateEmitsEvenlyUntilTheCycleEnds) {
    ParticleEffect* fx = spawn();
    fx->burstCount = 0;
    fx->emissionRate = 8.0f;  // one per step of 1/8 s
    fx->duration = 0.5f;
    fx->startLifetime = 10.0f;
    fx->play();
    std::vector<int> counts;
    for (int i = 0; i < 6; ++i) {
        content.steps(1, kDt);
        counts.push_back(fx->particleCount());
    }
    // The cycle of 0.5 s holds four steps of one particle each; the long lifetime keeps expiry
    // from lowering the count afterwards.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 4, 4}));
}

TEST_F(ParticleEffectTest, LoopingRepeatsTheBurstEveryCycle) {
    ParticleEffect* fx = spawn();
    fx->burstCount = 3;
    fx->looping = true;
    fx->duration = 0.25f;
    fx->startLifetime = 10.0f;
    fx->play();
    content.steps(1, kDt);
    EXPECT_EQ(fx->particleCount(), 3);
    content.steps(1, kDt);  // 0.25: the second cycle begins
    EXPECT_EQ(fx->particleCount(), 6);
    // Bursts fall at 0, 0.25 and 0.5 s, and the last is reached at the end of the fourth step,
    // hence 9 and not 12.
    content.steps(2, kDt);
    EXPECT_EQ(fx->particleCount(), 9);
    EXPECT_TRUE(fx->isPlaying());
}

TEST_F(ParticleEffectTest, StopEndsEmissionClearEndsParticlesAndPlayStartsAgain) {
    ParticleEffect* fx = spawn();
    fx->burstCount = 4;
    fx->emissionRate = 8.0f;
    fx->looping = true;
    fx->startLifetime = 10.0f;
    fx->play();
    content.steps(1, kDt);
    // Four from the burst plus one from the rate, 8 * 0.125.
    ASSERT_EQ(fx->particleCount(), 5);
    fx->play();  // already playing: no second burst
    content.steps(1, kDt);
    EXPECT_EQ(fx->particleCount(), 6);

    fx->stop();
    content.steps(3, kDt);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_EQ(fx->particleCount(), 6) << "stopped effects keep the particles they emitted";

    fx->clear();
    EXPECT_EQ(fx->particleCount(), 0);
    fx->play();
    content.steps(1, kDt);
    // Playing after a stop starts a new cycle, so the burst of four comes again along with the one
    // from the rate.
    EXPECT_EQ(fx->particleCount(), 5);
}

TEST_F(ParticleEffectTest, StartColourSetRightAfterSpawningTintsTheFirstBurstOnly) {
    ParticleEffect* fx = spawn();
    fx->burstCount = 2;
    fx->looping = true;
    fx->duration = 0.25f;
    fx->startLifetime = 10.0f;
    fx->play();
    const glm::vec4 red(1, 0, 0, 1), blue(0, 0, 1, 0.2f);
    // Set after play but before the step, the colour still reaches the first burst because nothing
    // has been emitted yet.
    fx->setStartColor(red);
    content.steps(1, kDt);
    fx->setStartColor(blue);
    content.steps(1, kDt);  // second cycle's burst
    ASSERT_EQ(fx->particleCount(), 4);
    // Particles are listed in the order they were emitted, and each keeps the colour it was born
    // with.
    EXPECT_EQ(fx->particles()[0].color, red);
    EXPECT_EQ(fx->particles()[1].color, red);
    EXPECT_EQ(fx->particles()[2].color, blue);
    EXPECT_EQ(fx->particles()[3].color, blue);
}

TEST_F(ParticleEffectTest, SameSeedSameParticlesOtherSeedOtherParticles) {
    // Each run builds its own world, so no random state carries over from one to the next; play is
    // not called because the new effect starts by itself.
    auto run = [](uint64_t seed) {
        test::ScratchWorld scratch;
        Entity* e = scratch.world(seed).createEntity("Blood");
        auto* fx = e->addComponent<ParticleEffect>();
        fx->burstCount = 20;
        fx->gravity = 1.0f;
        fx->startSpeed = 3.0f;
        fx->radius = 0.5f;
        scratch.steps(5, kDt);
        std::vector<glm::vec3> positions;
        for (const Particle& p : fx->particles()) positions.push_back(p.position);
        return positions;
    };
    std::vector<glm::vec3> first = run(7);
    // Without this count, the equality below could also pass on two empty lists.
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(first, run(7));
    EXPECT_NE(first, run(8));
}

TEST_F(ParticleEffectTest, ParticlesStayInWorldSpaceAndFallWithGravity) {
    ParticleEffect* fx = spawn(glm::vec3(0.0f));
    fx->burstCount = 1;
    fx->startSpeed = 0.0f;
    fx->radius = 0.0f;
    fx->gravity = 2.0f;
    fx->startLifetime = 10.0f;
    fx->play();
    content.steps(1, kDt);
    fx->transform().setPosition(glm::vec3(50.0f, 0.0f, 0.0f));  // the emitter moves away
    content.steps(4, kDt);
    const Particle& p = fx->particles().at(0);
    // The birth step adds no speed, so only the four steps after it count: 4 * 0.125 = 0.5 s at
    // twice 9.81.
    EXPECT_NEAR(p.velocity.y, -2.0f * 9.81f * 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(p.position.x, 0.0f);
    // A free fall of 0.5 s at this gravity covers about 2.45 units; the loose bound leaves room
    // for the error of stepwise integration.
    EXPECT_LT(p.position.y, -1.0f);
}

TEST_F(ParticleEffectTest, ConeSpraysAlongTheEntitysForwardWithinItsAngle) {
    ParticleEffect* fx = spawn(glm::vec3(0.0f));
    fx->transform().setEulerAngles(glm::vec3(0.0f, 90.0f, 0.0f));  // forward = +x
    fx->shape = "cone";
    fx->angle = 20.0f;
    fx->radius = 0.2f;
    fx->burstCount = 50;
    fx->play();
    content.steps(1, kDt);
    ASSERT_EQ(fx->particleCount(), 50);
    // As dir has unit length and forward is +x, dir.x is the cosine of the angle between them:
    // staying within 20 degrees means at least about 0.94, less a little for rounding.
    const float cosLimit = std::cos(20.0f * 3.14159265f / 180.0f) - 1e-4f;
    for (const Particle& p : fx->particles()) {
        glm::vec3 dir = glm::normalize(p.velocity);
        EXPECT_GE(dir.x, cosLimit);
        EXPECT_NEAR(p.position.x, 0.0f, 1e-5f) << "cone particles start on the base disc";
        EXPECT_LE(glm::length(p.position), 0.2f + 1e-5f);
    }
}

TEST_F(ParticleEffectTest, MaxParticlesCapsEmission) {
    ParticleEffect* fx = spawn();
    fx->burstCount = 30;
    fx->maxParticles = 8;
    fx->play();
    content.steps(1, kDt);
    EXPECT_EQ(fx->particleCount(), 8);
    // A direct emit obeys the same cap as the burst, so a full effect gains nothing.
    fx->emit(5);
    EXPECT_EQ(fx->particleCount(), 8);
}

TEST_F(ParticleEffectTest, SpawnedTemplatePlaysOnAwakeAtItsPlaceAndCanDestroyItself) {
    content.write("Effects/Blood", R"({"name": "Blood", "components": [
        {"type": "ParticleEffect", "burstCount": 6, "startLifetime": 0.25, "duration": 0.125,
         "radius": 0, "startColor": [1, 0, 0], "destroyWhenDone": true}]})");
    Entity* e = content.world().instantiate(TemplateRef{"Effects/Blood"}, glm::vec3(0, 5, 0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(e, nullptr);
    // The reference turns false once the entity is destroyed, whereas the raw pointers e and fx
    // must not be used after that.
    EntityRef ref(e);
    auto* fx = e->getComponent<ParticleEffect>();
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->isPlaying());
    content.steps(1, kDt);
    ASSERT_EQ(fx->particleCount(), 6);
    EXPECT_EQ(fx->particles()[0].position, glm::vec3(0, 5, 0));
    // The template gives three colour components, and the missing alpha becomes 1.
    EXPECT_EQ(fx->particles()[0].color, glm::vec4(1, 0, 0, 1));
    // The particles reach age 0.125 here and 0.25, their lifetime, in the next step, which also
    // removes the entity.
    content.steps(1, kDt);
    EXPECT_TRUE(ref) << "still showing particles";
    content.steps(1, kDt);
    EXPECT_FALSE(ref) << "destroyed once empty";
    EXPECT_TRUE(content.logs.empty());
}

TEST_F(ParticleEffectTest, AbsurdSettingsLogAndFallBack) {
    content.write("Effects/Bad", R"({"name": "Bad", "components": [
        {"type": "ParticleEffect", "shape": "donut", "maxParticles": -5, "startLifetime": 0, "emissionRate": -1}]})");
    // Two copies of a template with four bad fields must leave four log lines, not eight.
    Entity* a = content.world().instantiate(TemplateRef{"Effects/Bad"});
    Entity* b = content.world().instantiate(TemplateRef{"Effects/Bad"});
    ASSERT_TRUE(a && b);
    auto* fx = a->getComponent<ParticleEffect>();
    EXPECT_EQ(fx->shape, "sphere");
    EXPECT_EQ(fx->maxParticles, 0);
    // A zero lifetime falls back to 1, while the negative cap and rate become 0.
    EXPECT_FLOAT_EQ(fx->startLifetime, 1.0f);
    EXPECT_FLOAT_EQ(fx->emissionRate, 0.0f);
    EXPECT_EQ(content.logs.size(), 4u) << "one line per field, not per spawned copy";
}

}  // namespace
}  // namespace eng
