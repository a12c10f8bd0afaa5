/*
 * Puts four out-of-range floats into transforms, velocities and forces, and checks that physics
 * keeps its last good state, logs a refusal once for as long as it lasts, and goes on when a good
 * value arrives. The OutOfWorld fixture owns the world and gathers the text of its log records;
 * tests place boxes, step the world in fixed frames and compare the number of physics lines before
 * and after. BoundsProbe turns trigger callbacks into signed names, so one list comparison checks
 * their order and number. The last test calls the bound checks directly, without a world.
 */
#include "engine/physics/WorldBounds.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using eng::Collider;
using eng::Entity;

class BoundsProbe : public eng::Component {
public:
    static void Describe(eng::TypeBuilder<BoundsProbe>&) {}
    void OnTriggerEnter(Collider& other) override { events.push_back("+" + other.name()); }
    void OnTriggerExit(Collider& other) override { events.push_back("-" + other.name()); }
    std::vector<std::string> events;
};
ENG_REGISTER_COMPONENT(BoundsProbe);

struct BadValue {
    std::string name;
    float value;
};

// A value a template, a remote setting or a runaway computation can put into a transform.
class OutOfWorld : public ::testing::TestWithParam<BadValue> {
protected:
    void SetUp() override {
        // Installed before a test creates entities, so lines logged while a volume is being added
        // count too.
        world.setTraceOutput([this](const nlohmann::json& r) {
            if (r["kind"] == "log") logLines.push_back(r["msg"].get<std::string>());
        });
    }
    Entity* box(const std::string& name, const glm::vec3& p, bool trigger) {
        Entity* e = world.createEntity(name);
        // The position comes before the collider, so a box made at bad() has never had a good
        // pose.
        e->transform().setPosition(p);
        auto* c = e->addComponent<eng::BoxCollider>();
        c->isTrigger = trigger;
        return e;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(0.02f);
    }
    size_t physicsLines() const {
        size_t n = 0;
        // Searching backwards from position 0 can match at the start alone, which makes this a
        // prefix test; the bool adds 0 or 1.
        for (const std::string& l : logLines) n += l.rfind("physics:", 0) == 0;
        return n;
    }
    float bad() const { return GetParam().value; }

    eng::World world;
    std::vector<std::string> logLines;
};

TEST_P(OutOfWorld, TriggerVolumeKeepsItsLastGoodPoseAndComesBackWhenMovedIn) {
    Entity* gate = box("Gate", {0, 0, 0}, true);
    auto* probe = gate->addComponent<BoundsProbe>();
    Entity* member = box("M", {0, 0, 0.5f}, true);
    frames(1);
    ASSERT_EQ(probe->events, std::vector<std::string>{"+M"});

    member->transform().setPosition({bad(), 0, 0});
    // Several frames, so that a line repeated per frame or a late exit would show.
    frames(5);
    EXPECT_EQ(probe->events, std::vector<std::string>{"+M"}) << "the refused move leaves the pair as it was";
    EXPECT_EQ(physicsLines(), 1u) << "one line for as long as it stays out";

    member->transform().setPosition({0, 0, 5});
    frames(1);
    EXPECT_EQ(probe->events, (std::vector<std::string>{"+M", "-M"}));
    member->transform().setPosition({0, bad(), 0});
    frames(1);
    EXPECT_EQ(physicsLines(), 2u) << "leaving the world again is told again";
}

TEST_P(OutOfWorld, VolumeBornOutsideTakesPartOnceItHasAGoodPose) {
    Entity* gate = box("Gate", {0, 0, 0}, true);
    auto* probe = gate->addComponent<BoundsProbe>();
    Entity* far = box("Far", {0, 0, bad()}, true);
    Entity* huge = world.createEntity("Huge");
    // Doubling 3e38 overflows to infinity, while 2e5 gives a finite scale of 4e5 and half extents
    // of 2e5.
    huge->transform().setLocalScale(glm::vec3(2.0f * bad()));  // half extents of `bad`, before it joins
    huge->addComponent<eng::BoxCollider>()->isTrigger = true;
    frames(3);
    EXPECT_EQ(probe->events, std::vector<std::string>{});
    // One line each for Far and Huge, although three frames ran.
    EXPECT_EQ(physicsLines(), 2u);

    far->transform().setPosition({0, 0, 0.5f});
    frames(1);
    EXPECT_EQ(probe->events, std::vector<std::string>{"+Far"});
}

TEST_P(OutOfWorld, BodiesRefuseBadPosesVelocitiesAndForces) {
    Entity* ground = box("Ground", {0, -1, 0}, false);
    ground->transform().setLocalScale({20, 1, 20});
    Entity* crate = box("Crate", {0, 1, 0}, false);
    auto* rb = crate->addComponent<eng::Rigidbody>();
    Entity* pusher = box("Pusher", {3, 1, 0}, false);
    auto* kin = pusher->addComponent<eng::Rigidbody>();
    kin->isKinematic = true;
    Entity* bornOutside = box("Outside", {bad(), 1, 0}, false);
    bornOutside->addComponent<eng::Rigidbody>();
    frames(1);
    // A baseline, because the number of lines for the body born outside is asserted only as at
    // least one.
    const size_t afterAdd = physicsLines();
    EXPECT_GE(afterAdd, 1u);

    rb->setVelocity({0, bad(), 0});
    rb->setAngularVelocity({bad(), 0, 0});
    rb->AddForce({0, 0, bad()}, eng::ForceMode::Impulse);
    rb->AddForce({0, 0, bad()}, eng::ForceMode::VelocityChange);
    EXPECT_TRUE(eng::WorldBounds::speed(rb->velocity()));
    EXPECT_TRUE(eng::WorldBounds::speed(rb->angularVelocity()));
    EXPECT_EQ(physicsLines(), afterAdd + 1) << "one line while the refusals go on";

    crate->transform().setPosition({bad(), 1, 0});  // teleport of a dynamic body
    pusher->transform().setPosition({0, 0, bad()});  // a kinematic body's next pose
    rb->MovePosition({0, bad(), 0});
    frames(30);
    EXPECT_TRUE(eng::WorldBounds::position(rb->position()));
    EXPECT_TRUE(eng::WorldBounds::position(crate->transform().position())) << "the body puts its transform back";
    EXPECT_TRUE(eng::WorldBounds::position(kin->position()));
    // The ground's top is at -1 + 0.5 = -0.5, so a crate of half height 0.5 rests at y = 0.
    EXPECT_NEAR(rb->position().y, 0.0f, 0.1f) << "and keeps falling onto the ground";

    bornOutside->transform().setPosition({-3, 1, 0});
    frames(1);
    // Read from the body, not the transform, to show that the simulation took the pose.
    EXPECT_NEAR(bornOutside->getComponent<eng::Rigidbody>()->position().x, -3.0f, 1e-3f);
}

// NaN compares false with everything, so a plain "greater than the bound" check would let it
// through; 2e5 is an ordinary float just twice the accepted 1e5. The names become part of the test
// names.
INSTANTIATE_TEST_SUITE_P(Values, OutOfWorld,
                         ::testing::Values(BadValue{"Huge", 3e38f}, BadValue{"NotANumber", std::nanf("")},
                                           BadValue{"Infinite", -std::numeric_limits<float>::infinity()},
                                           BadValue{"BeyondTheBound", 2e5f}),
                         [](const auto& info) { return info.param.name; });

TEST(WorldBounds, AcceptsPlayAndTheEdgeRefusesPastIt) {
    EXPECT_TRUE(eng::WorldBounds::position({1e5f, -1e5f, 0}));
    EXPECT_FALSE(eng::WorldBounds::position({1.0001e5f, 0, 0}));
    EXPECT_FALSE(eng::WorldBounds::rotation(glm::quat(0, 0, 0, 0)));
    // Finite, but its square overflows a float, so its length cannot be used to normalise it.
    EXPECT_FALSE(eng::WorldBounds::rotation(glm::quat(1e30f, 0, 0, 0)));
    EXPECT_TRUE(eng::WorldBounds::rotation(glm::quat(2, 0, 0, 0))) << "unnormalised is fine, it is normalised";
}

}  // namespace
