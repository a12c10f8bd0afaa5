#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "game/common/Vocabulary.h"
#include "game/track/RampBehaviour.h"
#include "tests/game/track/HazardsCrowdTest.h"

namespace {

using hazardtest::framesIn;

// A crowd of three standing at z = 0, -1, -2 on the track (height 0), and a ramp whose trigger
// volume covers the member at `memberIndex`.
class RampTest : public hazardtest::HazardCrowdTest {
protected:
    static constexpr float kRampFootToTrigger = -0.9f;  // the packaged ramp's volume, from its origin

    void SetUp() override { load(3, 0); }

    RampBehaviour* rampAt(size_t memberIndex) {
        const glm::vec3 at = member(memberIndex)->transform().position() - glm::vec3(0.0f, 0.0f, kRampFootToTrigger);
        eng::Entity* ramp = spawn("Templates/Hazards/Ramp", at);
        return ramp ? ramp->getComponent<RampBehaviour>() : nullptr;
    }
    // Steps until the ramp's volume has gone off (it fires in the next physics step).
    bool fired(RampBehaviour& ramp) {
        for (int i = 0; i < 3 && ramp.getComponent<eng::BoxCollider>()->enabled(); ++i) ticks(1);
        return !ramp.getComponent<eng::BoxCollider>()->enabled();
    }
    static float heightOf(eng::Entity* e) { return e ? e->transform().position().y : NAN; }
};

TEST_F(RampTest, ThrowsTheLeaderUpAndLandsItOnTheLowerTrack) {
    eng::Entity* leader = member(0);
    eng::Entity* entering = member(1);
    RampBehaviour* ramp = rampAt(1);  // the second member runs in: the leader is thrown all the same
    ASSERT_NE(ramp, nullptr);
    ASSERT_TRUE(fired(*ramp));
    EXPECT_EQ(count(eng::HapticKind::RigidImpact), 1);

    ticks(framesIn(RampBehaviour::kRiseSeconds) / 2 - 1);
    EXPECT_NEAR(heightOf(leader), 0.75f, 0.01f) << "out-quad: three quarters up at half time";
    ticks(framesIn(RampBehaviour::kRiseSeconds) / 2);
    EXPECT_NEAR(heightOf(leader), RampBehaviour::kRise, 1e-4f);
    EXPECT_FLOAT_EQ(heightOf(entering), 0.0f);

    ticks(framesIn(RampBehaviour::kLandSeconds) / 2);
    EXPECT_GT(heightOf(leader), (RampBehaviour::kRise + RampBehaviour::kLandingHeight) * 0.5f) << "in-sine: slow at first";
    ticks(framesIn(RampBehaviour::kLandSeconds) / 2);
    EXPECT_NEAR(heightOf(leader), RampBehaviour::kLandingHeight, 1e-4f);
    ticks(10);
    EXPECT_NEAR(heightOf(leader), RampBehaviour::kLandingHeight, 1e-4f) << "it stays on the lower track";
}

TEST_F(RampTest, FiresOnlyForTheFirstMember) {
    RampBehaviour* ramp = rampAt(0);
    ASSERT_NE(ramp, nullptr);
    ASSERT_TRUE(fired(*ramp));
    ticks(framesIn(1.2f) + 2);
    ASSERT_NEAR(heightOf(member(0)), RampBehaviour::kLandingHeight, 1e-4f);

    // The next member runs through the switched-off volume, and a stray call changes nothing either.
    member(1)->transform().setPosition(ramp->transform().position() + glm::vec3(0.0f, 0.0f, kRampFootToTrigger));
    ticks(3);
    ramp->OnTriggerEnter(*member(1)->getComponent<eng::Collider>());
    ticks(framesIn(1.2f));
    EXPECT_EQ(count(eng::HapticKind::RigidImpact), 1);
    EXPECT_NEAR(heightOf(member(0)), RampBehaviour::kLandingHeight, 1e-4f);
    EXPECT_FLOAT_EQ(heightOf(member(1)), 0.0f);
}

TEST_F(RampTest, WhoeverLeadsWhenTheThrowEndsIsTheOneThatLands) {
    eng::Entity* thrown = member(0);
    eng::Entity* next = member(1);
    RampBehaviour* ramp = rampAt(0);
    ASSERT_NE(ramp, nullptr);
    ASSERT_TRUE(fired(*ramp));
    ticks(5);
    roster().RemoveFirstStack();  // the thrown leader leaves the crowd in the air
    ticks(framesIn(1.2f));
    EXPECT_NEAR(heightOf(thrown), RampBehaviour::kRise, 1e-4f);
    EXPECT_NEAR(heightOf(next), RampBehaviour::kLandingHeight, 1e-4f);
}

TEST_F(RampTest, IgnoresAnythingButACrowdMember) {
    RampBehaviour* ramp = rampAt(0);
    ASSERT_NE(ramp, nullptr);
    member(0)->setTag(Tag::Untagged);  // as a dying member is
    ticks(3);
    EXPECT_TRUE(ramp->getComponent<eng::BoxCollider>()->enabled());
    EXPECT_EQ(count(eng::HapticKind::RigidImpact), 0);
    EXPECT_FLOAT_EQ(heightOf(member(0)), 0.0f);
}

TEST_F(RampTest, FiresHarmlesslyWhenNoCrowdIsLeftToThrow) {
    eng::Entity* standing = member(0);
    while (!list().empty()) roster().RemoveFirstStack();  // still tagged, but out of the crowd
    RampBehaviour* ramp = nullptr;
    {
        const glm::vec3 at = standing->transform().position() - glm::vec3(0.0f, 0.0f, kRampFootToTrigger);
        eng::Entity* e = spawn("Templates/Hazards/Ramp", at);
        ASSERT_NE(e, nullptr);
        ramp = e->getComponent<RampBehaviour>();
    }
    ASSERT_TRUE(fired(*ramp));
    ticks(framesIn(1.2f) + 2);
    EXPECT_FLOAT_EQ(heightOf(standing), 0.0f);
}

}  // namespace
