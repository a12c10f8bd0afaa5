/*
 * Drives a RigidSpace through fixed steps and checks how bodies move, touch, respond to forces and
 * fall asleep. The tests set velocities, poses or forces first, call step, and then read
 * positions, velocities and the contacts entered in that step. Expected values follow from simple
 * arithmetic on the step length, drag and mass. Contact tests share a fixture with a light mover
 * and a heavy resting body, while sleep tests start from a box that has already settled on a
 * floor.
 */
#include "engine/physics/RigidSpace.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace eng {
namespace {

using Id = RigidSpace::Id;
// Fifty steps make one simulated second, which the distances expected below rely on.
constexpr float kDt = 0.02f;
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

std::vector<WorldShape> capsuleParts(float radius = 0.25f, float height = 1.0f) {
    return {WorldShape::capsule({0, 0, 0}, kIdentity, radius, height, 1)};
}

// With gravity off and rotation frozen, only the velocity a test sets, drag and contacts move this
// body.
BodySettings crowdBody(float drag = 10.0f) {
    BodySettings s;
    s.drag = drag;
    s.useGravity = false;
    s.constraints = RigidbodyConstraints::FreezeRotation;
    return s;
}

TEST(RigidSpace, DragShrinksVelocityOncePerStep) {
    RigidSpace space(kDt);
    const Id body = space.addBody(crowdBody(10.0f), {0, 0, 0}, kIdentity, capsuleParts());
    space.setVelocity(body, {6, 0, 0});
    space.step(kDt);
    // Drag divides the velocity by 1 + 10 * 0.02 = 1.2, giving 5. The position then advances with
    // the reduced velocity: 5 * 0.02 = 0.1.
    EXPECT_NEAR(space.velocity(body).x, 6.0f / (1.0f + 10.0f * kDt), 1e-3f);
    EXPECT_NEAR(space.position(body).x, 6.0f / 1.2f * kDt, 1e-3f);
}

TEST(RigidSpace, BodyPulledByVelocityReachesItsTarget) {
    RigidSpace space(kDt);
    const Id body = space.addBody(crowdBody(), {0, 0, 0}, kIdentity, capsuleParts());
    const glm::vec3 target(3, 0, 4);
    for (int i = 0; i < 150; ++i) {
        // The velocity is ten times the remaining gap. After drag a step covers 10 / 1.2 * 0.02 =
        // 1/6 of that gap, so the initial distance of 5 shrinks by a sixth per step and is far
        // below 0.01 after 150.
        space.setVelocity(body, (target - space.position(body)) * 10.0f);
        space.step(kDt);
    }
    EXPECT_LT(glm::length(space.position(body) - target), 0.01f);
    // Frozen rotation: the pull never turns it.
    EXPECT_NEAR(std::fabs(space.rotation(body).w), 1.0f, 1e-5f);
}

class RigidSpaceContact : public ::testing::Test {
protected:
    // Must stay declared before the ids, since members are initialised in declaration order and
    // both ids come from this space.
    RigidSpace space{kDt};
    Id mover = space.addBody(crowdBody(), {0, 0, 0}, kIdentity, capsuleParts());
    Id resting = space.addBody(heavy(), {2, 0, 0}, kIdentity, capsuleParts());

    static BodySettings heavy() {
        BodySettings s = crowdBody();
        s.mass = 1000.0f;
        return s;
    }

    // Pulls the mover toward `target` for `steps`; returns how many collision entries occurred.
    int pull(const glm::vec3& target, int steps, RigidSpace::Contact* last = nullptr) {
        // Entries are collected after each step and added up, so a pair reported again while still
        // touching would raise the count. When last is given, it ends up holding the latest entry.
        int entries = 0;
        for (int i = 0; i < steps; ++i) {
            space.setVelocity(mover, (target - space.position(mover)) * 10.0f);
            // Cancels any speed the pushes gave the resting body, so it cannot drift away. After
            // the body has been removed this call hits an unknown id and is ignored.
            space.setVelocity(resting, glm::vec3(0.0f));
            space.step(kDt);
            for (const RigidSpace::Contact& c : space.contactsEntered()) {
                ++entries;
                if (last) *last = c;
            }
        }
        return entries;
    }
};

TEST_F(RigidSpaceContact, PushingIntoABodyRaisesEntryOnce) {
    RigidSpace::Contact contact;
    // The target is the resting body's own centre, so the mover keeps pressing against it after
    // first contact, and those further steps must add no entries.
    EXPECT_EQ(pull({2, 0, 0}, 100, &contact), 1);
    EXPECT_TRUE(space.touching(mover, resting));
    EXPECT_EQ(contact.a, std::min(mover, resting));
    EXPECT_EQ(contact.b, std::max(mover, resting));
    EXPECT_EQ(contact.partA, 0);
    EXPECT_EQ(contact.partB, 0);
    // Between the two bodies, on the line that joins them; normal from b toward a.
    EXPECT_GT(contact.point.x, 0.0f);
    EXPECT_LT(contact.point.x, 2.0f);
    // The mover lies on the negative x side. If it has the lower id it is a, and the normal toward
    // it points to -x; otherwise it points to +x.
    const float expectedNormalX = mover < resting ? -1.0f : 1.0f;
    EXPECT_NEAR(contact.normal.x, expectedNormalX, 1e-3f);
}

TEST_F(RigidSpaceContact, SeparatedPairEntersAgain) {
    ASSERT_EQ(pull({2, 0, 0}, 60), 1);
    // Moving away raises no entry but ends the contact, which is what lets the second approach
    // count as a new one.
    EXPECT_EQ(pull({-3, 0, 0}, 60), 0);
    EXPECT_FALSE(space.touching(mover, resting));
    EXPECT_EQ(pull({2, 0, 0}, 60), 1);
}

TEST_F(RigidSpaceContact, RemovedBodyForgetsItsContacts) {
    ASSERT_EQ(pull({2, 0, 0}, 60), 1);
    space.remove(resting);
    // Checked without a step in between: removal itself must drop the pair.
    EXPECT_FALSE(space.touching(mover, resting));
    EXPECT_FALSE(space.valid(resting));
    EXPECT_EQ(pull({2, 0, 0}, 30), 0);
}

TEST_F(RigidSpaceContact, BodyGivenPartsLaterStartsColliding) {
    // An empty part list is accepted: the body exists and can be given a velocity, but has nothing
    // to collide with until setParts.
    const Id late = space.addBody(crowdBody(), {0, 0, 3}, kIdentity, {});
    space.setVelocity(late, {0, 0, -5});
    space.step(kDt);
    space.step(kDt);
    EXPECT_TRUE(space.contactsEntered().empty());
    space.setParts(late, capsuleParts());
    space.setPose(late, {0, 0, 1.2f}, kIdentity);
    int entries = 0;
    for (int i = 0; i < 30; ++i) {
        space.setVelocity(late, (glm::vec3(0, 0, 0) - space.position(late)) * 10.0f);
        space.step(kDt);
        entries += static_cast<int>(space.contactsEntered().size());
    }
    EXPECT_EQ(entries, 1);
}

TEST(RigidSpace, KinematicBodyPushesDynamicButNotStatic) {
    RigidSpace space(kDt);
    BodySettings kin = crowdBody(0.0f);
    kin.kinematic = true;
    const Id pusher = space.addBody(kin, {0, 0, 0}, kIdentity, {WorldShape::box({0, 0, 0}, kIdentity, glm::vec3(0.5f))});
    const Id wall = space.addStatic(WorldShape::box({0, 0, -2}, kIdentity, glm::vec3(0.5f)));
    const Id ball = space.addBody(crowdBody(0.0f), {1.2f, 0, 0}, kIdentity, {WorldShape::sphere({0, 0, 0}, 0.5f)});
    int entries = 0;
    for (int i = 0; i < 20; ++i) {
        // The faces start 1.2 - 0.5 - 0.5 = 0.2 apart and the pusher gains 0.05 in x per step, so
        // it reaches the ball around the fourth. Later its path overlaps the wall, yet the only
        // pair allowed to enter is pusher and ball.
        space.setPose(pusher, {0.05f * (i + 1), 0, -0.1f * (i + 1)}, kIdentity);
        space.step(kDt);
        for (const auto& c : space.contactsEntered()) {
            EXPECT_TRUE((c.a == pusher && c.b == ball) || (c.a == ball && c.b == pusher));
            ++entries;
        }
    }
    EXPECT_EQ(entries, 1);
    EXPECT_GT(space.velocity(ball).x, 0.5f);
    EXPECT_NEAR(space.position(pusher).x, 1.0f, 1e-5f);  // it goes exactly where it is put
    EXPECT_FALSE(space.touching(pusher, wall));
}

struct ForceCase {
    std::string name;
    ForceMode mode;
    glm::vec3 expectedVelocity;  // for a push of (4, 0, 0) on a 2 kg body after one step
};

class RigidSpaceForces : public ::testing::TestWithParam<ForceCase> {};

TEST_P(RigidSpaceForces, ChangesVelocityByMode) {
    RigidSpace space(kDt);
    BodySettings s;
    // The mass of 2 separates the modes: Force gives 4 / 2 * 0.02 = 0.04 and Impulse 4 / 2 = 2,
    // while Acceleration (0.08) and VelocityChange (4) ignore mass.
    s.mass = 2.0f;
    s.useGravity = false;
    const Id body = space.addBody(s, {0, 0, 0}, kIdentity, {WorldShape::sphere({0, 0, 0}, 0.5f)});
    space.addForce(body, {4, 0, 0}, GetParam().mode);
    space.step(kDt);
    EXPECT_NEAR(space.velocity(body).x, GetParam().expectedVelocity.x, 1e-4f);
    space.step(kDt);  // continuous forces last one step only
    EXPECT_NEAR(space.velocity(body).x, GetParam().expectedVelocity.x, 1e-4f);
}

// The lambda's result becomes part of the test name, so each name must be unique and made of
// characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Modes, RigidSpaceForces,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, {4.0f / 2.0f * kDt, 0, 0}},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, {4.0f * kDt, 0, 0}},
                                           ForceCase{"Impulse", ForceMode::Impulse, {2.0f, 0, 0}},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, {4.0f, 0, 0}}),
                         [](const auto& info) { return info.param.name; });

TEST(RigidSpace, FrozenAxesAndGravity) {
    RigidSpace space(kDt);
    BodySettings falling;
    const Id free = space.addBody(falling, {0, 10, 0}, kIdentity, {WorldShape::sphere({0, 0, 0}, 0.5f)});
    BodySettings pinned;
    pinned.constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
    const Id flat = space.addBody(pinned, {5, 10, 0}, kIdentity, {WorldShape::sphere({0, 0, 0}, 0.5f)});
    // The y part must vanish because that axis is frozen, while x = 1 carries the body from 5 to 6
    // in one second. The impulse below does the same for z.
    space.setVelocity(flat, {1, 3, 0});
    space.addForce(flat, {0, 0, 1}, ForceMode::Impulse);
    space.setAngularVelocity(flat, {0, 5, 0});
    for (int i = 0; i < 50; ++i) space.step(kDt);
    EXPECT_LT(space.position(free).y, 10.0f - 4.0f);  // about half of g t^2 = 4.9 after 1 s
    EXPECT_FLOAT_EQ(space.position(flat).y, 10.0f);
    EXPECT_NEAR(space.position(flat).x, 6.0f, 1e-3f);
    EXPECT_NEAR(space.position(flat).z, 1.0f, 1e-3f);
    EXPECT_EQ(space.angularVelocity(flat), glm::vec3(0.0f));

    // Gravity switched off later keeps the velocity the body already has.
    BodySettings noGravity = falling;
    noGravity.useGravity = false;
    space.setSettings(free, noGravity);
    const float vy = space.velocity(free).y;
    space.step(kDt);
    // One more step of gravity would change the velocity by about 0.2, well beyond this tolerance.
    EXPECT_NEAR(space.velocity(free).y, vy, 1e-4f);
}

TEST(RigidSpace, AbsurdSettingsFallBack) {
    RigidSpace space(kDt);
    BodySettings s;
    s.mass = -3.0f;
    s.drag = -1.0f;
    const Id body = space.addBody(s, {0, 0, 0}, kIdentity, {});
    // The settings read back are the corrected ones: a mass of -3 becomes 1 and a drag of -1
    // becomes 0.
    EXPECT_EQ(space.settings(body).mass, 1.0f);
    EXPECT_EQ(space.settings(body).drag, 0.0f);
    // Calls on ids that do not exist are ignored.
    space.setVelocity(999, {1, 1, 1});
    space.remove(999);
    EXPECT_EQ(space.velocity(999), glm::vec3(0.0f));
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// A box dropped on a floor comes to rest and sleeps; whatever takes its support away, moves a solid
// into it or pushes it wakes it.
class RigidSpaceSleep : public ::testing::Test {
protected:
    void SetUp() override {
        BodySettings s;
        // The box's underside starts 0.1 above the floor's top at y = 0, so it really drops before
        // it settles.
        box = space.addBody(s, {0, 0.6f, 0}, kIdentity, {WorldShape::box({0, 0, 0}, kIdentity, glm::vec3(0.5f))});
        for (int i = 0; i < 200 && space.awake(box); ++i) space.step(kDt);  // Bullet waits 2 s of rest
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // sleeping box.
        ASSERT_FALSE(space.awake(box));
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) space.step(kDt);
    }

    RigidSpace space{kDt};
    Id floor = space.addStatic(WorldShape::box({0, -0.5f, 0}, kIdentity, glm::vec3(5, 0.5f, 5)));
    Id box = 0;
};

TEST_F(RigidSpaceSleep, ASleepingBodyStaysPutUntilItsFloorIsRemoved) {
    const glm::vec3 rest = space.position(box);
    steps(10);
    // Exact equality is intended: a sleeping body must not creep at all.
    EXPECT_EQ(space.position(box), rest);
    space.remove(floor);
    steps(10);
    EXPECT_TRUE(space.awake(box));
    // Ten steps are 0.2 s, enough for a fall of about 0.2.
    EXPECT_LT(space.position(box).y, rest.y - 0.1f);
}

TEST_F(RigidSpaceSleep, MovingAStaticSolidIntoItOrPushingItWakesIt) {
    const Id wall = space.addStatic(WorldShape::box({3, 0.5f, 0}, kIdentity, glm::vec3(0.5f)));
    steps(1);
    EXPECT_FALSE(space.awake(box));  // too far to matter
    // The wall's near face lands at 0.9 - 0.5 = 0.4, inside the box, whose side is at about 0.5.
    space.setPose(wall, {0.9f, 0.5f, 0}, kIdentity);
    steps(1);
    EXPECT_TRUE(space.awake(box));
    for (int i = 0; i < 300 && space.awake(box); ++i) steps(1);
    // The box must be asleep again, or the push below would not show that a force wakes it.
    ASSERT_FALSE(space.awake(box));
    space.addForce(box, {0, 0, 50}, ForceMode::Impulse);
    steps(1);
    EXPECT_TRUE(space.awake(box));
    EXPECT_GT(space.velocity(box).z, 1.0f);
}

}  // namespace
}  // namespace eng
