// Cost of one physics step of trigger overlaps for a crowd running along a track: N members,
// each a trigger capsule moved by its transform, against 200 resting track volumes (a third of
// them turned). triggers_step_* runs the engine's TriggerSpace; collision_world_step_1000 runs the
// same scene through Bullet's own collision world with trigger objects, for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/TriggerSpace.h"

namespace {

using eng::WorldShape;

// Over 400 units of track this puts one volume every 2 units.
constexpr int kVolumes = 200;
constexpr float kTrackLength = 400.0f;
constexpr float kStepForward = 0.084f;  // forward speed 4.2 at 50 steps per second
// glm's constructor takes w first, so this is the identity rotation.
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

// The fixed seed gives both benchmarks the same scene for the same member count. The volumes are
// drawn before the members, so they also stay the same whatever the count; reordering the draws
// changes the scene.
struct Scene {
    std::vector<WorldShape> volumes;
    std::vector<glm::vec3> members;  // base positions
    std::vector<float> phases;
    int stepIndex = 0;

    explicit Scene(int memberCount) {
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < kVolumes; ++i) {
            // Centres the volume in its own 2-unit stretch: i = 0 gives z = 1, i = 199 gives z =
            // 399.
            const float z = (i + 0.5f) * kTrackLength / kVolumes;
            if (i % 3 == 2) {
                const glm::quat turned = glm::angleAxis(unit(rng) * 3.14f, glm::vec3(0, 1, 0));
                volumes.push_back(WorldShape::box({unit(rng) * 1.6f - 0.8f, 0.3f, z}, turned, {0.5f, 0.3f, 0.05f}));
            } else {
                // The upright boxes alternate sides, each covering one half of the track from the
                // middle out to 1.1.
                volumes.push_back(WorldShape::box({i % 2 ? 0.55f : -0.55f, 0.5f, z}, kIdentity, {0.55f, 0.5f, 0.05f}));
            }
        }
        for (int i = 0; i < memberCount; ++i) {
            members.push_back({unit(rng) * 2.0f - 1.0f, 0.2f, unit(rng) * kTrackLength});
            phases.push_back(unit(rng) * 6.28f);
        }
    }

    // Works the position out from stepIndex instead of adding to the last one, so a given step has
    // the same poses in both benchmarks.
    glm::vec3 memberPosition(int i) const {
        glm::vec3 p = members[i];
        // A base x of 1.0 at full swing would reach 1.3 and is held at 1.07.
        p.x = std::clamp(p.x + 0.3f * std::sin(0.05f * stepIndex + phases[i]), -1.07f, 1.07f);
        // Runners past the end come back at the start, so the crowd density holds however many
        // iterations run: 399.95 becomes about 0.034 after one step.
        p.z = std::fmod(p.z + kStepForward * stepIndex, kTrackLength);
        return p;
    }
    static WorldShape memberShape(const glm::vec3& p) { return WorldShape::capsule(p, kIdentity, 0.08f, 0.35f, 1); }
};

void TriggersStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Scene scene(n);
    eng::TriggerSpace space;
    for (const WorldShape& v : scene.volumes) space.add(v, true);
    std::vector<eng::TriggerSpace::Id> ids;
    for (int i = 0; i < n; ++i) ids.push_back(space.add(Scene::memberShape(scene.memberPosition(i)), true));
    // Settles the starting overlaps before timing, so they are not counted among the events.
    space.step();
    size_t events = 0;
    for (auto _ : state) {
        ++scene.stepIndex;
        // ids[i] belongs to member i; the volumes' ids are not kept because they never move.
        for (int i = 0; i < n; ++i) space.setShape(ids[i], Scene::memberShape(scene.memberPosition(i)));
        space.step();
        events += space.entered().size() + space.exited().size();
    }
    benchmark::DoNotOptimize(events);
    state.counters["events_per_step"] = benchmark::Counter(static_cast<double>(events) / state.iterations());
}

// Bullet reports the contacts of the moment, so entries and exits are derived here by comparing
// each step's sorted pair list with the last one.
void CollisionWorldStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Scene scene(n);
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    // Takes ownership of the shape. The returned pointer stays valid as the vector grows, since
    // only the unique_ptr moves.
    auto addObject = [&](btCollisionShape* shape, const WorldShape& s, int flags) {
        shapes.emplace_back(shape);
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(shape);
        obj->setWorldTransform(btTransform(eng::toBt(s.rotation), eng::toBt(s.center)));
        obj->setCollisionFlags(flags | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // Read before the push_back, so the index is the object's place in the list: volumes get 0
        // to 199, members 200 onwards.
        obj->setUserIndex(static_cast<int>(objects.size()));
        world.addCollisionObject(obj.get());
        objects.push_back(std::move(obj));
        return objects.back().get();
    };
    for (const WorldShape& v : scene.volumes) {
        addObject(new btBoxShape(eng::toBt(v.halfExtents)), v, btCollisionObject::CF_STATIC_OBJECT);
    }
    std::vector<btCollisionObject*> movers;
    for (int i = 0; i < n; ++i) {
        const WorldShape s = Scene::memberShape(scene.memberPosition(i));
        // Bullet's capsule height leaves out the round caps, hence twice the half segment.
        movers.push_back(addObject(new btCapsuleShape(s.radius, 2 * s.halfSegment), s, 0));
    }
    std::vector<uint64_t> pairs, previous, changed;
    size_t events = 0;
    for (auto _ : state) {
        ++scene.stepIndex;
        for (int i = 0; i < n; ++i) {
            movers[i]->setWorldTransform(btTransform(btQuaternion::getIdentity(), eng::toBt(scene.memberPosition(i))));
        }
        world.performDiscreteCollisionDetection();
        pairs.clear();
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            // A manifold can exist for a pair whose bounding boxes overlap while the shapes have
            // no contact point.
            if (manifold->getNumContacts() == 0) continue;
            uint32_t a = static_cast<uint32_t>(manifold->getBody0()->getUserIndex());
            uint32_t b = static_cast<uint32_t>(manifold->getBody1()->getUserIndex());
            // The smaller index goes in the high half, so 203 with 5 and 5 with 203 give the same
            // key.
            if (a > b) std::swap(a, b);
            pairs.push_back((static_cast<uint64_t>(a) << 32) | b);
        }
        // The set difference below needs both lists sorted; previous was sorted in its own step.
        std::sort(pairs.begin(), pairs.end());
        changed.clear();
        // A pair in just one list has begun or ended: {A, B} followed by {B, C} leaves {A, C}, two
        // events.
        std::set_symmetric_difference(pairs.begin(), pairs.end(), previous.begin(), previous.end(),
                                      std::back_inserter(changed));
        events += changed.size();
        // Swapping keeps both buffers' memory for the next step, where pairs is cleared before
        // use.
        previous.swap(pairs);
    }
    benchmark::DoNotOptimize(events);
    state.counters["events_per_step"] = benchmark::Counter(static_cast<double>(events) / state.iterations());
    // The objects are declared after the world and so destroyed before it; they must leave it
    // while it still exists.
    for (auto& obj : objects) world.removeCollisionObject(obj.get());
}

}  // namespace

BENCHMARK(TriggersStep)->Name("triggers_step")->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
// Shares the 1000-member size with triggers_step, which is where the two figures can be compared.
BENCHMARK(CollisionWorldStep)->Name("collision_world_step")->Arg(1000)->Unit(benchmark::kMicrosecond);
