/*
 * Checks that the pose from Pose::world matches what the transform itself reports, bit for bit.
 * One test uses a root holding negative zeros; the other builds a small entity tree and runs a
 * list of changes on it. Each change sits between two comparisons of the four members, with a
 * world step before the second.
 */
#include "engine/physics/Pose.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"

namespace eng {
namespace {

// Compares memory, because == treats -0.0f and 0.0f as equal although their sign bits differ. T
// must have no padding, as with the float vectors and quaternions passed here.
template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// World poses are kept for parents between calls: after every kind of change above a child, its
// pose must still equal what its transform says, bit for bit, signs of zero included (the physics
// step compares shapes by their bits).
void expectSameAsTransform(const Transform& t, const std::string& after) {
    const Pose p = Pose::world(t);
    EXPECT_TRUE(sameBits(p.position, t.position())) << after;
    EXPECT_TRUE(sameBits(p.rotation, t.rotation())) << after;
    EXPECT_TRUE(sameBits(p.scale, t.lossyScale())) << after;
}

TEST(Pose, ARootsWorldPoseIsItsOwnValuesSignsOfZeroIncluded) {
    World world;
    Entity* root = world.createEntity("root");
    root->transform().setLocalPosition({-0.0f, 1.0f, -0.0f});
    root->transform().setLocalRotation(glm::quat(1.0f, -0.0f, 0.0f, -0.0f));
    root->transform().setLocalScale({2.0f, -0.0f, 1.0f});
    expectSameAsTransform(root->transform(), "a root at minus zero");
}

TEST(Pose, WorldFollowsEveryChangeAboveAChild) {
    World world;
    Entity* root = world.createEntity("root");
    Entity* group = world.createEntity("group", &root->transform());
    Entity* other = world.createEntity("other", &root->transform());
    std::vector<Entity*> members;
    for (int i = 0; i < 4; ++i) {
        members.push_back(world.createEntity("m" + std::to_string(i), &group->transform()));
        // Member 0 gets z = -0.2f * 0, which is -0.0f, so a negative zero also goes through the
        // parents.
        members.back()->transform().setLocalPosition({0.3f * i, 0.0f, -0.2f * i});
    }
    root->transform().setPosition({1.0f, 0.5f, 2.0f});
    group->transform().setLocalScale({1.5f, 0.5f, 2.0f});

    // The changes pile up on one tree: turning the other group reaches a member only because
    // members[2] was moved under it just before.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"nothing", [] {}},
        {"the group moves", [&] { group->transform().translate({0.0f, 0.0f, 0.7f}); }},
        {"the root turns", [&] { root->transform().rotate({0, 1, 0}, 33.0f); }},
        {"the root scales", [&] { root->transform().setLocalScale({2.0f, 1.0f, 0.5f}); }},
        {"a member moves alone", [&] { members[1]->transform().setLocalPosition({-1.0f, 0.2f, 0.0f}); }},
        {"a member changes group", [&] { members[2]->transform().setParent(&other->transform()); }},
        {"the other group turns", [&] { other->transform().rotate({1, 0, 0}, -20.0f); }},
        {"the group is replaced by a new one",
         [&] {
             Entity* fresh = world.createEntity("fresh", &root->transform());
             fresh->transform().setLocalPosition({4.0f, 0.0f, 0.0f});
             // The members leave the group before it is destroyed, as their transforms are
             // compared again after the step; members[2] is already under other.
             for (Entity* m : {members[0], members[1], members[3]}) m->transform().setParent(&fresh->transform(), false);
             world.destroy(group);
         }},
    };
    for (const auto& [what, change] : changes) {
        // Asking for poses before the change fills whatever is kept for the parents, so a stale
        // value would show in the second comparison.
        for (Entity* m : members) expectSameAsTransform(m->transform(), "before: " + what);
        change();
        world.step(1.0f / 60.0f);  // a destroyed group goes at the end of the frame
        for (Entity* m : members) expectSameAsTransform(m->transform(), "after: " + what);
    }
}

}  // namespace
}  // namespace eng
