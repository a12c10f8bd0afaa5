/*
 * Checks the transform hierarchy: angle conversion, parenting, movement in world and own space,
 * and the values kept between reads. Positions and angles are compared through near() with a
 * tolerance, while setPose() is held to the exact bits of the separate setters. The later tests
 * read a value, change the chain of parents and read again, since an answer kept from the first
 * read must not outlive the change. The last one does the same with a change of current world.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/World.h"

namespace {

// Each axis is compared on its own, so eps bounds the error per component and not the distance.
bool near(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) { return glm::all(glm::epsilonEqual(a, b, eps)); }

TEST(Transform, EulerRoundTripsAndOrder) {
    struct Case {
        glm::vec3 euler;
    } cases[] = {{{0, 90, 0}}, {{30, 45, 10}}, {{0, 0, 270}}, {{350, 10, 0}}};
    for (auto c : cases) {
        // The angles must come back as they were given, so 350 may not return as -10 nor 270 as
        // -90; the tolerance is 0.01 degrees.
        glm::vec3 back = eng::eulerFromQuat(eng::quatFromEuler(c.euler));
        EXPECT_TRUE(near(back, c.euler, 1e-2f)) << back.x << "," << back.y << "," << back.z;
    }
    // Yaw 90 turns forward (+z) to +x.
    EXPECT_TRUE(near(eng::quatFromEuler({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0}));
}

TEST(Transform, ParentingKeepsWorldPoseAndChildrenFollow) {
    eng::World world;
    eng::Entity* parent = world.createEntity("p");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setEulerAngles({0, 90, 0});
    parent->transform().setLocalScale({2, 2, 2});
    eng::Entity* child = world.createEntity("c");
    child->transform().setPosition({10, 0, 2});
    child->transform().setParent(&parent->transform(), true);
    EXPECT_TRUE(near(child->transform().position(), {10, 0, 2}));
    // Worked out from the world offset (0, 0, 2): undoing the 90 degree yaw turns it to (-2, 0,
    // 0), and the parent's scale of 2 halves that.
    EXPECT_TRUE(near(child->transform().localPosition(), {-1, 0, 0}));
    // Moves along the world's z and not the parent's turned axes, so the child goes from z 2 to z
    // 3.
    parent->transform().translate({0, 0, 1}, eng::Space::World);
    EXPECT_TRUE(near(child->transform().position(), {10, 0, 3}));
    EXPECT_EQ(parent->transform().child(0), &child->transform());
    // An index past the last child gives null.
    EXPECT_EQ(parent->transform().child(5), nullptr);
    // No cycles.
    parent->transform().setParent(&child->transform());
    // The request would have made the transform its own ancestor; it is dropped and the parent
    // stays at the root.
    EXPECT_EQ(parent->transform().parent(), nullptr);
}

TEST(Transform, LookAtAndRotate) {
    eng::World world;
    eng::Transform& t = world.createEntity("t")->transform();
    t.lookAt({5, 0, 0});
    EXPECT_TRUE(near(t.forward(), {1, 0, 0}));
    // Turning +x by 90 degrees about y gives -z, the same sense of rotation that takes +z to +x.
    t.rotate({0, 1, 0}, 90.0f);
    EXPECT_TRUE(near(t.forward(), {0, 0, -1}));
    t.translate({0, 0, 2});  // along its own forward
    EXPECT_TRUE(near(t.position(), {0, 0, -2}));
}

// Bodies are written back with setPose: it must leave exactly the local values the two setters do.
TEST(Transform, SetPoseGivesTheTwoSettersLocalValuesBitForBit) {
    // The parent scales go from plain to one with a zero axis, where a world offset cannot be
    // undone by dividing; even there setPose() has to store what the setters store.
    struct Case {
        const char* what;
        bool parented;
        glm::vec3 parentScale;
    } cases[] = {
        {"at the root", false, {1, 1, 1}},
        {"under a turned, unevenly scaled parent", true, {2, 0.5f, 3}},
        {"under a parent flat on one axis", true, {1, 0, 1}},
    };
    const glm::vec3 worldPosition{1.25f, -3.5f, 7.0f};
    const glm::quat worldRotation = eng::quatFromEuler({10, 33, -47});
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        eng::World world;
        eng::Transform& parent = world.createEntity("parent")->transform();
        parent.setLocalPosition({0.3f, 2, -1});
        parent.setLocalEulerAngles({5, 80, 12});
        parent.setLocalScale(k.parentScale);
        eng::Transform* under = k.parented ? &parent : nullptr;
        eng::Transform& apart = world.createEntity("apart", under)->transform();
        eng::Transform& together = world.createEntity("together", under)->transform();
        apart.setPosition(worldPosition);
        apart.setRotation(worldRotation);
        together.setPose(worldPosition, worldRotation);
        // memcmp compares bits: == would accept 0 for -0 and reject a NaN that both sides hold.
        EXPECT_EQ(std::memcmp(&apart.localPosition(), &together.localPosition(), sizeof(glm::vec3)), 0);
        EXPECT_EQ(std::memcmp(&apart.localRotation(), &together.localRotation(), sizeof(glm::quat)), 0);
    }
}

// A transform's latest change on the way up is read again and again; right after a read, any
// change above (or of the chain itself) shows at once.
TEST(Transform, LastChangeAboveSeesEveryChangeRightAfterARead) {
    using Chain = eng::Transform;
    // Each change takes a new stamp from the clock, and lastChangeAbove() gives the newest stamp
    // on the way from the child to the root.
    struct Case {
        const char* what;
        // Makes the change; returns the stamp the child must then report.
        std::function<uint64_t(Chain& grand, Chain& parent, Chain& child)> change;
    } cases[] = {
        {"grandparent moves", [](Chain& g, Chain&, Chain&) {
             g.setLocalPosition({1, 0, 0});
             return eng::Transform::changeClock();
         }},
        {"parent turns", [](Chain&, Chain& p, Chain&) {
             p.setLocalEulerAngles({0, 30, 0});
             return eng::Transform::changeClock();
         }},
        {"child scales", [](Chain&, Chain&, Chain& c) {
             c.setLocalScale({2, 2, 2});
             return eng::Transform::changeClock();
         }},
        {"parent leaves, then its old parent moves", [](Chain& g, Chain& p, Chain&) {
             p.setParent(nullptr, false);
             // Taken before the old grandparent moves: that move gets a later stamp, but it is no
             // longer on the child's chain and must not show.
             const uint64_t left = eng::Transform::changeClock();
             g.setLocalPosition({0, 5, 0});
             return left;
         }},
        {"child leaves its parent", [](Chain&, Chain&, Chain& c) {
             c.setParent(nullptr);
             return eng::Transform::changeClock();
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        eng::World world;
        eng::Transform& g = world.createEntity("g")->transform();
        eng::Transform& p = world.createEntity("p", &g)->transform();
        eng::Transform& c = world.createEntity("c", &p)->transform();
        g.setLocalPosition({0, 0, 2});
        // Read twice so that a kept answer is in place before the change. g was the last to move,
        // so its stamp equals the clock.
        ASSERT_EQ(c.lastChangeAbove(), eng::Transform::changeClock());
        ASSERT_EQ(c.lastChangeAbove(), eng::Transform::changeClock());
        const uint64_t expected = k.change(g, p, c);
        EXPECT_EQ(c.lastChangeAbove(), expected);
    }
}

// parent() is kept between links changing: right after a read, every re-link shows, and so does the
// world pose worked out through it.
TEST(Transform, ParentFollowsEveryRelinkRightAfterARead) {
    // The child sits at local (0, 0, 1) under first at (1, 0, 0), so it starts at world (1, 0, 1).
    // Keeping the local pose under other at (-4, 0, 0) gives (-4, 0, 1), and at the root just (0,
    // 0, 1).
    struct Case {
        const char* what;
        bool toOther;  // under the other parent, or to the root
        bool keepWorld;
        glm::vec3 worldAfter;
    } cases[] = {
        {"to the other parent, keeping the world pose", true, true, {1, 0, 1}},
        {"to the other parent, keeping the local pose", true, false, {-4, 0, 1}},
        {"to the root, keeping the local pose", false, false, {0, 0, 1}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        eng::World world;
        eng::Transform& first = world.createEntity("first")->transform();
        eng::Transform& other = world.createEntity("other")->transform();
        first.setLocalPosition({1, 0, 0});
        other.setLocalPosition({-4, 0, 0});
        eng::Transform& child = world.createEntity("child", &first)->transform();
        child.setLocalPosition({0, 0, 1});
        // These two reads must come before the re-link, as they are what could leave an old parent
        // or pose behind.
        ASSERT_EQ(child.parent(), &first);
        ASSERT_TRUE(near(child.position(), {1, 0, 1}));
        child.setParent(k.toOther ? &other : nullptr, k.keepWorld);
        EXPECT_EQ(child.parent(), k.toOther ? &other : nullptr);
        EXPECT_TRUE(near(child.position(), k.worldAfter));
    }
}

// Handles resolve in the current world: while another one is current, a chain read just before
// ends at the transform itself.
TEST(Transform, LastChangeAboveEndsAtTheTransformWhileAnotherWorldIsCurrent) {
    eng::World world;
    eng::Transform& p = world.createEntity("p")->transform();
    eng::Transform& c = world.createEntity("c", &p)->transform();
    c.setLocalPosition({0, 0, 1});
    // The child's own stamp; the parent's move below gets a later one, so the two answers can be
    // told apart.
    const uint64_t own = eng::Transform::changeClock();
    p.setLocalPosition({0, 0, 2});
    ASSERT_EQ(c.lastChangeAbove(), eng::Transform::changeClock());
    {
        eng::World other;
        // other became current when it was built, so the handle to p finds nothing in it.
        EXPECT_EQ(c.parent(), nullptr);
        EXPECT_EQ(c.lastChangeAbove(), own);
    }
    // With other gone the first world is current again and the chain reaches p, whose stamp is the
    // newer one.
    EXPECT_EQ(c.lastChangeAbove(), p.lastChangeAbove());
}

}  // namespace
