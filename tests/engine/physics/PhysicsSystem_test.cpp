#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneLoader.h"

namespace {

using eng::BoxCollider;
using eng::CapsuleCollider;
using eng::Collider;
using eng::Entity;
using eng::Rigidbody;
using Log = std::vector<std::string>;

Log g_log;

// Writes "self+other" for entries, "self-other" for exits and "self*other" for collision
// entries; runs `onEnter` (if set) inside its entry callback.
class PhysicsProbe : public eng::Component {
public:
    static void Describe(eng::TypeBuilder<PhysicsProbe>&) {}
    void OnTriggerEnter(Collider& other) override {
        g_log.push_back(name() + "+" + other.name());
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(Collider& other) override { g_log.push_back(name() + "-" + other.name()); }
    void OnCollisionEnter(const eng::Collision& c) override {
        g_log.push_back(name() + "*" + c.collider->name());
        lastCollision = c;
    }
    std::function<void(Collider&)> onEnter;
    eng::Collision lastCollision;
};
ENG_REGISTER_COMPONENT(PhysicsProbe);

class PhysicsWorld : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }

    // An entity with a probe and a box volume of `size` at `p`.
    Entity* box(const std::string& name, const glm::vec3& p, const glm::vec3& size, bool trigger = true) {
        Entity* e = world.createEntity(name);
        e->transform().setPosition(p);
        auto* c = e->addComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        e->addComponent<PhysicsProbe>();
        return e;
    }
    // A crowd member: a small trigger box, as the stickman template carries.
    Entity* member(const std::string& name, const glm::vec3& p) { return box(name, p, glm::vec3(0.2f, 0.5f, 0.2f)); }
    // Runs frames of one physics step each; returns what they logged.
    Log frames(int n = 1) {
        g_log.clear();
        for (int i = 0; i < n; ++i) world.step(0.02f);
        return g_log;
    }
    static void moveBy(Entity* e, const glm::vec3& d) { e->transform().setPosition(e->transform().position() + d); }

    eng::World world;
};

TEST_F(PhysicsWorld, MemberMovedByTransformEntersAndExitsARestingGate) {
    Entity* gate = box("Gate", {0, 0, 2}, {2, 1, 0.2f});
    Entity* m = member("M", {0, 0, 0});
    EXPECT_EQ(frames(), Log{});
    Log all;
    for (int i = 0; i < 50; ++i) {
        moveBy(m, {0, 0, 0.084f});
        for (const std::string& s : frames()) all.push_back(s);
    }
    EXPECT_EQ(all, (Log{"Gate+M", "M+Gate", "Gate-M", "M-Gate"}));
    EXPECT_TRUE(world.system<eng::PhysicsSystem>().overlapping(*gate->getComponent<BoxCollider>()).empty());
}

TEST_F(PhysicsWorld, MovingHazardMeetsMovingMemberAndOnlyTheOverlapCounts) {
    Entity* hazard = box("Hazard", {3, 0, 1.5f}, {0.5f, 0.5f, 0.5f});
    Entity* m = member("M", {0, 0, 0});
    Entity* bystander = member("B", {-3, 0, 2});  // never reached
    (void)bystander;
    Log all;
    for (int i = 0; i < 40; ++i) {
        moveBy(hazard, {-0.1f, 0, 0});
        moveBy(m, {0, 0, 0.05f});
        for (const std::string& s : frames()) all.push_back(s);
    }
    EXPECT_EQ(all, (Log{"Hazard+M", "M+Hazard", "Hazard-M", "M-Hazard"}));
}

TEST_F(PhysicsWorld, VolumeEnabledOrSpawnedInsideEntersAtTheNextStep) {
    Entity* area = box("Area", {0, 0, 0}, {4, 4, 4});
    auto* areaCollider = area->getComponent<BoxCollider>();
    areaCollider->setEnabled(false);
    member("M", {0, 0, 0});
    EXPECT_EQ(frames(), Log{});
    areaCollider->setEnabled(true);
    EXPECT_TRUE(g_log.empty()) << "nothing at once";
    EXPECT_EQ(frames(), (Log{"Area+M", "M+Area"}));
    member("Late", {1, 0, 1});
    EXPECT_EQ(frames(), (Log{"Area+Late", "Late+Area"}));
    EXPECT_EQ(frames(3), Log{}) << "staying inside raises nothing";
}

TEST_F(PhysicsWorld, DisablingInsideACallbackDropsTheRestOfThatStepForIt) {
    // Two members reach a one-shot gate in the same step; the gate switches itself off at the
    // first entry, as the game's gates do.
    member("A", {-0.5f, 0, 0});
    member("B", {0.5f, 0, 0});
    Entity* gate = box("Gate", {0, 0, 0}, {2, 1, 0.2f});
    auto* gateCollider = gate->getComponent<BoxCollider>();
    gate->getComponent<PhysicsProbe>()->onEnter = [&](Collider&) { gateCollider->setEnabled(false); };
    // A's pair comes first: A hears of the gate, then the gate of A, which switches it off. B's
    // entry is dropped on both sides; A, which saw the entry, gets its exit at the end of the
    // same step's events.
    EXPECT_EQ(frames(), (Log{"A+Gate", "Gate+A", "A-Gate"}));
    EXPECT_EQ(frames(2), Log{});
}

TEST_F(PhysicsWorld, BothSidesHearAnEntryEvenWhenTheFirstSwitchesItselfOff) {
    // The stack group comes first in the pair: it switches itself off at the touch, and the
    // member still hears of the group in the same event (then gets its exit).
    Entity* group = box("Group", {0, 0, 0}, {2, 1, 0.2f});
    auto* groupCollider = group->getComponent<BoxCollider>();
    group->getComponent<PhysicsProbe>()->onEnter = [&](Collider&) { groupCollider->setEnabled(false); };
    member("A", {0, 0, 0});
    member("B", {0.5f, 0, 0});
    EXPECT_EQ(frames(), (Log{"Group+A", "A+Group", "A-Group"}));
    EXPECT_EQ(frames(), Log{});
}

TEST_F(PhysicsWorld, DisablingOutsideCallbacksExitsAtTheNextStepOnTheOtherSideOnly) {
    Entity* area = box("Area", {0, 0, 0}, {4, 4, 4});
    Entity* m = member("M", {0, 0, 0});
    frames();
    g_log.clear();
    area->getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_TRUE(g_log.empty()) << "nothing at once";
    EXPECT_EQ(frames(), Log{"M-Area"});
    // Deactivating the other side's entity does the same.
    area->getComponent<BoxCollider>()->setEnabled(true);
    EXPECT_EQ(frames(), (Log{"Area+M", "M+Area"}));
    m->setActive(false);
    EXPECT_EQ(frames(), Log{"Area-M"});
    m->setActive(true);
    EXPECT_EQ(frames(), (Log{"Area+M", "M+Area"}));
}

TEST_F(PhysicsWorld, DestroyingEndsPairsSilently) {
    Entity* area = box("Area", {0, 0, 0}, {4, 4, 4});
    Entity* a = member("A", {0, 0, 0});
    member("B", {1, 0, 0});
    member("C", {-1, 0, 0});
    frames();
    world.destroy(a);
    EXPECT_EQ(frames(2), Log{});
    // Disabled during a frame and destroyed at its end, before any step: still nothing.
    auto* b = world.find("B")->getComponent<BoxCollider>();
    b->setEnabled(false);
    world.destroy(b);
    world.step(0.0f);  // a frame without a physics step
    EXPECT_EQ(frames(2), Log{});
    // Only the collider component destroyed: the entity stays, its pairs end silently.
    world.destroy(area->getComponent<BoxCollider>());
    EXPECT_EQ(frames(2), Log{});
    EXPECT_NE(world.find("Area"), nullptr);
}

TEST_F(PhysicsWorld, DestructionTakesEffectAtTheFrameEndSoAStepBeforeItStillCounts) {
    Entity* area = box("Area", {0, 0, 0}, {4, 4, 4});
    member("M", {0, 0, 0});
    frames();
    // Disabled and destroyed before this frame's step: the exit is raised in that step, while
    // the collider still exists.
    auto* c = area->getComponent<BoxCollider>();
    c->setEnabled(false);
    world.destroy(c);
    EXPECT_EQ(frames(2), Log{"M-Area"});
}

TEST_F(PhysicsWorld, TriggerAndSolidPairButTwoStaticSolidsDoNot) {
    box("Wall", {0, 0, 0}, {1, 1, 1}, false);
    box("Floor", {0, -0.5f, 0}, {4, 0.2f, 4}, false);
    member("M", {0.6f, 0, 0});
    EXPECT_EQ(frames(), (Log{"Wall+M", "M+Wall"}));
}

TEST_F(PhysicsWorld, BodyPulledTowardATargetCollidesOnceAndMovesItsTransform) {
    // The clash-zone set-up: a member gets a body with drag 10 and frozen rotation, then its
    // capsule is switched on; every step its velocity is set toward a gathering point.
    Entity* enemy = world.createEntity("Enemy");
    enemy->transform().setPosition({0, 0, 3});
    enemy->addComponent<CapsuleCollider>()->radius = 0.25f;
    enemy->getComponent<CapsuleCollider>()->height = 1.0f;
    auto* enemyBody = enemy->addComponent<Rigidbody>();
    enemyBody->useGravity = false;
    enemyBody->drag = 10.0f;
    enemyBody->mass = 1000.0f;
    enemy->addComponent<PhysicsProbe>();

    Entity* m = world.createEntity("M");
    auto* capsule = m->addComponent<CapsuleCollider>();
    capsule->radius = 0.25f;
    capsule->height = 1.0f;
    capsule->setEnabled(false);
    m->addComponent<PhysicsProbe>();
    frames();
    auto* rb = m->addComponent<Rigidbody>();
    rb->drag = 10.0f;
    rb->useGravity = false;
    rb->constraints = eng::RigidbodyConstraints::FreezeRotation;
    capsule->setEnabled(true);

    const glm::vec3 target(0, 0, 3);
    Log all;
    for (int i = 0; i < 100; ++i) {
        rb->setVelocity((target - m->transform().position()) * 10.0f);
        enemyBody->setVelocity(glm::vec3(0.0f));
        for (const std::string& s : frames()) all.push_back(s);
    }
    EXPECT_EQ(all, (Log{"Enemy*M", "M*Enemy"}));
    // Stopped by the enemy's capsule: centres one diameter apart, rotation untouched.
    EXPECT_NEAR(m->transform().position().z, enemy->transform().position().z - 0.5f, 0.02f);
    EXPECT_NEAR(std::abs(m->transform().rotation().w), 1.0f, 1e-5f);
    const eng::Collision& hit = m->getComponent<PhysicsProbe>()->lastCollision;
    EXPECT_EQ(hit.entity, enemy);
    EXPECT_EQ(hit.rigidbody, enemyBody);
    EXPECT_LT(hit.normal.z, -0.9f) << "points from the enemy toward the member";

    // Removing the body leaves the member where it is, as a static solid again.
    world.destroy(rb);
    frames();
    const glm::vec3 stay = m->transform().position();
    frames(5);
    EXPECT_EQ(m->transform().position(), stay);
    EXPECT_EQ(capsule->attachedRigidbody(), nullptr);
}

TEST_F(PhysicsWorld, MovingTheTransformTeleportsABodyAndKinematicFollowsIt) {
    Entity* e = world.createEntity("Part");
    e->addComponent<eng::SphereCollider>()->radius = 0.2f;
    auto* rb = e->addComponent<Rigidbody>();
    rb->isKinematic = true;
    frames(10);
    EXPECT_EQ(e->transform().position(), glm::vec3(0.0f)) << "kinematic: gravity does nothing";
    e->transform().setPosition({1, 2, 3});
    frames();
    EXPECT_EQ(rb->position(), glm::vec3(1, 2, 3));
    // Made dynamic and pushed once, as the game's ring parts are.
    rb->isKinematic = false;
    rb->useGravity = false;
    rb->AddForce({0, 0, 300});
    frames();
    EXPECT_NEAR(rb->velocity().z, 300.0f * 0.02f, 1e-3f);
    EXPECT_GT(e->transform().position().z, 3.0f);
}

TEST_F(PhysicsWorld, TriggerOnAChildOfABodyReportsToTheBodyEntityToo) {
    Entity* root = world.createEntity("Root");
    root->addComponent<PhysicsProbe>();
    auto* rb = root->addComponent<Rigidbody>();
    rb->isKinematic = true;
    Entity* child = world.createEntity("Sensor", &root->transform());
    child->transform().setLocalPosition({0, 0, 2});
    child->addComponent<eng::SphereCollider>()->isTrigger = true;
    child->addComponent<PhysicsProbe>();
    // A solid of the same body, overlapping its own sensor: they never pair.
    root->addComponent<BoxCollider>()->size = glm::vec3(1, 1, 3.5f);
    box("Pad", {0, 0, 2.8f}, {1, 1, 1});
    EXPECT_EQ(frames(), (Log{"Sensor+Pad", "Root+Pad", "Pad+Sensor"}));
    EXPECT_EQ(child->getComponent<eng::SphereCollider>()->attachedRigidbody(), rb);
}

// A falling body's own trigger is placed where the step left the body, in that same step: it
// enters a zone below exactly when the body's transform says the two boxes first touch.
TEST_F(PhysicsWorld, TriggerOnAFallingBodyEntersAZoneInTheStepItArrives) {
    box("Zone", {0, -3, 0}, {2, 1, 2});
    Entity* faller = box("Faller", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    faller->addComponent<Rigidbody>();
    bool entered = false;
    for (int i = 0; i < 100 && !entered; ++i) {
        const Log got = frames();
        entered = faller->transform().position().y - 0.25f <= -2.5f;
        EXPECT_EQ(got, entered ? (Log{"Zone+Faller", "Faller+Zone"}) : Log{}) << "frame " << i;
    }
    EXPECT_TRUE(entered);
}

struct ShapeCase {
    std::string name;
    std::string component;  // scene JSON of the collider
    glm::vec3 scale;
    glm::vec3 eulerDegrees;
    glm::vec3 boundsMin;
    glm::vec3 boundsMax;
};

class ColliderShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ColliderShapes, FollowTheTransformAndTheFields) {
    const ShapeCase& c = GetParam();
    eng::World world;
    nlohmann::json desc = {{"name", "E"},
                           {"position", {1, 2, 3}},
                           {"rotation", {c.eulerDegrees.x, c.eulerDegrees.y, c.eulerDegrees.z}},
                           {"scale", {c.scale.x, c.scale.y, c.scale.z}},
                           {"components", {nlohmann::json::parse(c.component)}}};
    std::vector<std::string> errors;
    Entity* e = eng::SceneLoader::build(world, "shapes.json", desc, nullptr, errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    const eng::Bounds b = e->getComponent<Collider>()->bounds();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(b.min[i], c.boundsMin[i], 1e-4f) << "axis " << i;
        EXPECT_NEAR(b.max[i], c.boundsMax[i], 1e-4f) << "axis " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ColliderShapes,
    ::testing::Values(
        ShapeCase{"BoxScaledWithCenter", R"({"type":"BoxCollider","center":[1,0,0],"size":[1,2,3]})", {2, 1, 1},
                  {0, 0, 0}, {2.0f, 1.0f, 1.5f}, {4.0f, 3.0f, 4.5f}},
        ShapeCase{"BoxTurnedAboutY", R"({"type":"BoxCollider","size":[2,2,0]})", {1, 1, 1}, {0, 90, 0},
                  {1.0f, 1.0f, 2.0f}, {1.0f, 3.0f, 4.0f}},
        ShapeCase{"SphereTakesTheLargestStretch", R"({"type":"SphereCollider","radius":0.5})", {1, 3, 2},
                  {0, 0, 0}, {-0.5f, 0.5f, 1.5f}, {2.5f, 3.5f, 4.5f}},
        ShapeCase{"CapsuleAlongZ", R"({"type":"CapsuleCollider","radius":0.5,"height":4,"direction":2,"isTrigger":true})",
                  {1, 1, 1}, {0, 0, 0}, {0.5f, 1.5f, 1.0f}, {1.5f, 2.5f, 5.0f}},
        ShapeCase{"ShortCapsuleIsASphere", R"({"type":"CapsuleCollider","radius":0.5,"height":0.2})", {1, 1, 1},
                  {0, 0, 0}, {0.5f, 1.5f, 2.5f}, {1.5f, 2.5f, 3.5f}}),
    [](const auto& info) { return info.param.name; });

TEST(PhysicsScene, RigidbodyFieldsLoadByName) {
    eng::World world;
    nlohmann::json desc = nlohmann::json::parse(R"({"name":"Enemy","components":[
        {"type":"CapsuleCollider","radius":0.2,"height":1},
        {"type":"Rigidbody","mass":2,"drag":10,"angularDrag":0,"useGravity":false,"isKinematic":true,"constraints":112}]})");
    std::vector<std::string> errors;
    Entity* e = eng::SceneLoader::build(world, "enemy.json", desc, nullptr, errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    auto* rb = e->getComponent<Rigidbody>();
    EXPECT_EQ(rb->mass, 2.0f);
    EXPECT_EQ(rb->drag, 10.0f);
    EXPECT_FALSE(rb->useGravity);
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_EQ(rb->constraints, eng::RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(e->getComponent<Collider>()->attachedRigidbody(), rb);
}

}  // namespace

namespace {

// Solids moved by their transforms by the hundred (a crowd) stay out of the dynamics world until a
// dynamic body comes within reach; a body thrown at one still collides with it.
// A piece knocked off the track falls past every volume of the level; far below the lowest one it
// has nothing left to meet and stops costing steps, but it is still there and can be moved again.
TEST_F(PhysicsWorld, ABodyFallenFarBelowEverythingElseSleepsWhereItIsUntilMoved) {
    box("Floor", {0, -0.5f, 0}, {10, 1, 10}, false);
    box("Net", {20, -60, 0}, {4, 1, 4});  // a volume far down still counts as part of the world
    Entity* piece = box("Piece", {20, 0, 0}, glm::vec3(0.3f), false);
    auto* rb = piece->addComponent<Rigidbody>();
    Log heard;
    for (int i = 0; i < 1000 && (i == 0 || rb->velocity() != glm::vec3(0.0f)); ++i) {
        const Log got = frames();
        heard.insert(heard.end(), got.begin(), got.end());
    }
    ASSERT_EQ(rb->velocity(), glm::vec3(0.0f)) << "still falling at " << piece->transform().position().y;
    EXPECT_EQ(heard, (Log{"Net+Piece", "Piece+Net", "Net-Piece", "Piece-Net"}));
    const float leaves = -60.5f - eng::PhysicsSystem::kFallenDepth;  // below the net's bottom
    const float restsAt = piece->transform().position().y;
    EXPECT_LT(restsAt, leaves);
    EXPECT_GT(restsAt, leaves - 2.0f) << "it sleeps in the step it left the world";
    frames(50);
    EXPECT_EQ(piece->transform().position().y, restsAt);

    rb->setVelocity({0, 0, 3});  // still below everything, but told to move
    frames();
    EXPECT_GT(piece->transform().position().z, 0.0f);
}

// With nothing else in the world there is nothing to fall out of.
TEST_F(PhysicsWorld, ABodyAloneKeepsFalling) {
    Entity* piece = box("Piece", {0, 0, 0}, glm::vec3(0.3f), false);
    auto* rb = piece->addComponent<Rigidbody>();
    frames(500);
    EXPECT_LT(piece->transform().position().y, -eng::PhysicsSystem::kFallenDepth);
    EXPECT_LT(rb->velocity().y, -50.0f);
}

TEST_F(PhysicsWorld, StaticSolidsJoinTheDynamicsWorldOnlyNearADynamicBody) {
    std::vector<Entity*> crowd;
    for (int i = 0; i < 40; ++i) crowd.push_back(box("S" + std::to_string(i), {0, 0, 20.0f + 0.3f * i}, glm::vec3(0.2f), false));
    frames(3);
    EXPECT_EQ(world.system<eng::PhysicsSystem>().rigidSpace().objectCount(), 0u);

    Entity* ball = world.createEntity("Ball");
    ball->addComponent<eng::SphereCollider>()->radius = 0.25f;
    auto* rb = ball->addComponent<Rigidbody>();
    rb->useGravity = false;
    ball->addComponent<PhysicsProbe>();
    frames();
    EXPECT_EQ(world.system<eng::PhysicsSystem>().rigidSpace().objectCount(), 1u);  // nothing within reach

    for (Entity* s : crowd) moveBy(s, {0, 0, -18.0f});  // the file runs up to the ball
    rb->setVelocity({0, 0, 10});
    Log all;
    for (int i = 0; i < 30; ++i) {
        for (Entity* s : crowd) moveBy(s, {0, 0, 0.01f});
        const Log step = frames();
        all.insert(all.end(), step.begin(), step.end());
    }
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all[0], "Ball*S0");
    const size_t inWorld = world.system<eng::PhysicsSystem>().rigidSpace().objectCount();
    EXPECT_GT(inWorld, 1u);
    EXPECT_LT(inWorld, 1u + crowd.size());  // only those near the ball
}

TEST_F(PhysicsWorld, VolumesOfOnePairGroupNeverPairButMeetEverythingElse) {
    Entity* a = member("A", {0, 0, 0});
    Entity* b = member("B", {0, 0, 0.05f});
    Entity* c = box("C", {0, 0, 0.1f}, glm::vec3(0.2f, 0.5f, 0.2f), false);
    for (Entity* e : {a, b, c}) {
        e->getComponent<BoxCollider>()->pairGroup = "crowd";
        e->getComponent<BoxCollider>()->setEnabled(false);  // the group is read when enabled
        e->getComponent<BoxCollider>()->setEnabled(true);
    }
    box("Gate", {0, 0, 0}, {2, 1, 0.2f});
    Log log = frames();
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Log{"A+Gate", "B+Gate", "C+Gate", "Gate+A", "Gate+B", "Gate+C"}));
    EXPECT_EQ(world.system<eng::PhysicsSystem>().triggerSpace().pairCount(), 3u);
}

}  // namespace

// A script may change a resting volume's own fields at any time, with its transform untouched:
// the new shape counts from the next step, and changing it back ends the pair.
struct FieldChange {
    std::string name;
    std::function<Collider*(Entity&)> add;  // the volume, 2 units right of a resting gate
    std::function<void(Collider&, bool)> reach;  // true: far enough to touch the gate; false: back
};

void PrintTo(const FieldChange& change, std::ostream* os) { *os << change.name; }

class ResizedAtRest : public PhysicsWorld, public ::testing::WithParamInterface<FieldChange> {};

TEST_P(ResizedAtRest, StartsAndStopsTouchingWithoutMoving) {
    box("Gate", {0, 0, 0}, {1, 1, 1});
    Entity* e = world.createEntity("V");
    e->transform().setPosition({2, 0, 0});
    e->addComponent<PhysicsProbe>();
    Collider* v = GetParam().add(*e);
    EXPECT_EQ(frames(3), Log{});
    GetParam().reach(*v, true);
    EXPECT_EQ(frames(), (Log{"Gate+V", "V+Gate"}));
    EXPECT_EQ(frames(3), Log{});
    GetParam().reach(*v, false);
    EXPECT_EQ(frames(), (Log{"Gate-V", "V-Gate"}));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ResizedAtRest,
    ::testing::Values(
        FieldChange{"BoxSize", [](Entity& e) -> Collider* { return e.addComponent<BoxCollider>(); },
                    [](Collider& c, bool on) { static_cast<BoxCollider&>(c).size = glm::vec3(on ? 3.2f : 1.0f); }},
        FieldChange{"Center", [](Entity& e) -> Collider* { return e.addComponent<BoxCollider>(); },
                    [](Collider& c, bool on) { c.center = glm::vec3(on ? -1.2f : 0.0f, 0, 0); }},
        FieldChange{"SphereRadius",
                    [](Entity& e) -> Collider* {
                        auto* s = e.addComponent<eng::SphereCollider>();
                        s->isTrigger = true;
                        return s;
                    },
                    [](Collider& c, bool on) { static_cast<eng::SphereCollider&>(c).radius = on ? 1.6f : 0.5f; }},
        FieldChange{"CapsuleHeight",
                    [](Entity& e) -> Collider* {
                        auto* k = e.addComponent<CapsuleCollider>();
                        k->radius = 0.25f;
                        k->direction = 0;
                        return k;
                    },
                    [](Collider& c, bool on) { static_cast<CapsuleCollider&>(c).height = on ? 3.2f : 0.5f; }},
        FieldChange{"CapsuleDirection",
                    [](Entity& e) -> Collider* {
                        auto* k = e.addComponent<CapsuleCollider>();
                        k->radius = 0.25f;
                        k->height = 3.2f;
                        k->direction = 1;
                        return k;
                    },
                    [](Collider& c, bool on) { static_cast<CapsuleCollider&>(c).direction = on ? 0 : 1; }}),
    [](const auto& info) { return info.param.name; });

// A trigger carried by a body takes its shape after the step while the body moves; once the
// body is left at rest, the volume is placed before the step again, and field changes still count.
TEST_F(PhysicsWorld, TriggerOfABodyLeftAtRestStillFollowsItsFields) {
    box("Gate", {0, 0, 0}, {1, 1, 1});
    Entity* e = world.createEntity("V");
    e->transform().setPosition({3, 0, 0});
    e->addComponent<PhysicsProbe>();
    auto* rb = e->addComponent<Rigidbody>();
    rb->isKinematic = true;
    auto* v = e->addComponent<BoxCollider>();
    v->isTrigger = true;
    for (int i = 0; i < 5; ++i) {
        rb->MovePosition({3.0f - 0.2f * static_cast<float>(i + 1), 0, 0});
        EXPECT_EQ(frames(), Log{}) << "step " << i;
    }
    EXPECT_EQ(frames(3), Log{});
    v->size = glm::vec3(3.2f);
    EXPECT_EQ(frames(), (Log{"Gate+V", "V+Gate"}));
}

// A moving body keeps its parts' shapes while only it moves; scaling it, or what carries it, still
// reshapes them (a ball beside it is met).
class ScaledWhileMoving : public PhysicsWorld, public ::testing::WithParamInterface<bool> {};

TEST_P(ScaledWhileMoving, ReshapesTheBodyInTheDynamicsWorld) {
    const bool scaleCarrier = GetParam();
    Entity* carrier = world.createEntity("Carrier");
    Entity* wall = world.createEntity("Wall", &carrier->transform());
    wall->addComponent<PhysicsProbe>();
    auto* rb = wall->addComponent<Rigidbody>();
    rb->isKinematic = true;
    wall->addComponent<BoxCollider>()->size = glm::vec3(1.0f);
    Entity* ball = world.createEntity("Ball");
    ball->transform().setPosition({2, 0, 0});
    ball->addComponent<eng::SphereCollider>()->radius = 0.5f;
    ball->addComponent<Rigidbody>()->useGravity = false;
    ball->addComponent<PhysicsProbe>();
    for (int i = 0; i < 10; ++i) {
        rb->MovePosition({0, 0, 0.001f * static_cast<float>(i + 1)});
        EXPECT_EQ(frames(), Log{}) << "step " << i;
    }
    (scaleCarrier ? carrier : wall)->transform().setLocalScale({3.2f, 1.0f, 1.0f});
    rb->MovePosition({0, 0, 0.011f});
    Log log = frames();
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Log{"Ball*Wall", "Wall*Ball"}));
}

INSTANTIATE_TEST_SUITE_P(Scaled, ScaledWhileMoving, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Carrier" : "Body"; });

// A body's own solid part grown at rest reshapes the body in the dynamics world: a ball resting
// beside it is met, though neither transform moved.
TEST_F(PhysicsWorld, PartOfARestingBodyGrownInPlaceMeetsItsNeighbour) {
    Entity* wall = world.createEntity("Wall");
    wall->addComponent<PhysicsProbe>();
    wall->addComponent<Rigidbody>()->isKinematic = true;
    auto* part = wall->addComponent<BoxCollider>();
    part->size = glm::vec3(1.0f);
    Entity* ball = world.createEntity("Ball");
    ball->transform().setPosition({2, 0, 0});
    ball->addComponent<eng::SphereCollider>()->radius = 0.5f;
    ball->addComponent<Rigidbody>()->useGravity = false;
    ball->addComponent<PhysicsProbe>();
    EXPECT_EQ(frames(60), Log{}) << "a second apart and at rest";
    part->size = glm::vec3(3.2f, 1.0f, 1.0f);
    Log log = frames();
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Log{"Ball*Wall", "Wall*Ball"}));
}
