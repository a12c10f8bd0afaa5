#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/WorldText.h"
#include "game/track/RingBehaviour.h"
#include "tests/game/track/CountGateTestScene.h"

namespace {

using gatetest::CountGateTest;

class RingTest : public CountGateTest {
protected:
    // The crowd and the packaged ring pair 10 units ahead: an adding ring (3) left, a removing one (2) right.
    void loadWithPair(int placed) {
        loadCrowd(placed);
        pair = spawn("Templates/Gates/RingPair", glm::vec3(0.0f, 0.0f, 10.0f));
        ASSERT_NE(pair, nullptr);
        ticks(1);
    }
    RingBehaviour* ring(int child) { return pair->transform().child(child)->entity().getComponent<RingBehaviour>(); }
    eng::BoxCollider* volume(int child) { return pair->transform().child(child)->entity().getComponent<eng::BoxCollider>(); }
    glm::vec3 inside(int child) { return pair->transform().child(child)->position(); }

    eng::Entity* pair = nullptr;
};

TEST_F(RingTest, FirstFrameTakesEveryPartInHierarchyOrderAndWritesTheLabel) {
    loadWithPair(2);
    RingBehaviour* adding = ring(0);
    ASSERT_EQ(adding->rigids.size(), 13u);  // the stand and twelve loose parts
    EXPECT_EQ(adding->rigids[0]->name(), "Stand");
    EXPECT_EQ(adding->rigids[1]->name(), "Part0");
    EXPECT_EQ(adding->rigids[12]->name(), "Part11");
    for (const auto& part : adding->rigids) EXPECT_TRUE(part->isKinematic) << part->name();
    EXPECT_EQ(adding->MyText->text, "+9");
    EXPECT_EQ(ring(1)->MyText->text, "-6");
    EXPECT_FALSE(adding->once);
}

TEST_F(RingTest, PassingThroughBurstsTheRingAndAddsItsNumber) {
    loadWithPair(4);
    RingBehaviour* adding = ring(0);
    const glm::vec3 standAt = adding->rigids[0]->transform().position();
    std::vector<float> partZ;
    for (const auto& part : adding->rigids) partZ.push_back(part->transform().position().z);

    moveInto(member(0), inside(0));
    EXPECT_TRUE(adding->once);
    EXPECT_EQ(pulseCount(eng::HapticKind::RigidImpact), 1);
    EXPECT_EQ(list().size(), 7u);
    EXPECT_EQ(feedbackText(), "+3");
    EXPECT_FALSE(volume(0)->enabled());
    EXPECT_FALSE(volume(1)->enabled());
    EXPECT_FALSE(adding->MyText->enabled()) << "the label is hidden";
    EXPECT_TRUE(ring(1)->MyText->enabled()) << "the partner's stays";
    ASSERT_EQ(recordsOf("gate").size(), 1u);
    EXPECT_EQ(recordsOf("gate")[0]["element"], "ring");

    moveAway(member(0));  // ran on through, out of the parts' way
    seconds(0.3f);
    // Element 0 holds its place; every other part was thrown forward along the track.
    EXPECT_TRUE(adding->rigids[0]->isKinematic);
    EXPECT_NEAR(glm::distance(adding->rigids[0]->transform().position(), standAt), 0.0f, 1e-5f);
    for (size_t i = 1; i < adding->rigids.size(); ++i) {
        EXPECT_FALSE(adding->rigids[i]->isKinematic) << i;
        EXPECT_GT(adding->rigids[i]->transform().position().z, partZ[i] + 0.5f) << i;
    }
    // The other ring of the pair keeps its parts.
    for (const auto& part : ring(1)->rigids) EXPECT_TRUE(part->isKinematic);
}

TEST_F(RingTest, ASecondBurstDoesNothing) {
    loadWithPair(1);
    RingBehaviour* adding = ring(0);
    adding->BreakAllParts();
    ticks(1);
    std::vector<glm::vec3> velocities;
    for (const auto& part : adding->rigids) velocities.push_back(part->velocity());
    adding->BreakAllParts();
    ticks(1);
    EXPECT_EQ(pulseCount(eng::HapticKind::RigidImpact), 1);
    // One more step under gravity and drag, but no second push (which adds 6 forward).
    for (size_t i = 1; i < adding->rigids.size(); ++i)
        EXPECT_LT(adding->rigids[i]->velocity().z, velocities[i].z + 0.5f) << i;
}

TEST_F(RingTest, RemovingRingTakesMembersFromTheRear) {
    loadWithPair(5);
    moveInto(member(0), inside(1));
    EXPECT_EQ(feedbackText(), "-2");
    EXPECT_EQ(memberNames(), (std::vector<std::string>{"Placed0", "Placed1", "Placed2"}));
    seconds(0.6f);
    EXPECT_FALSE(levelFailed());
}

// A ring built without any loose part, removing more members than the crowd has: it bursts (with
// nothing to throw), empties the crowd and fails the level once.
TEST_F(RingTest, RingWithoutPartsStillWorks) {
    loadCrowd(2);
    eng::Entity* bare = build(nlohmann::json::parse(R"({"name": "BareRing", "components": [
        {"type": "RingBehaviour", "MyNumber": 4, "redGate": true},
        {"type": "BoxCollider", "isTrigger": true, "size": [1, 1.3, 0.3], "center": [0, 0.7, 0]}]})"),
                              glm::vec3(0.0f, 0.0f, 10.0f));
    ASSERT_NE(bare, nullptr);
    ticks(1);
    auto* ringPart = bare->getComponent<RingBehaviour>();
    EXPECT_TRUE(ringPart->rigids.empty());
    moveInto(member(0), bare->transform().position());
    EXPECT_TRUE(ringPart->once);
    EXPECT_EQ(ringPart->MyNumber, 2);
    seconds(0.6f);
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(failures(), 1);
}

}  // namespace
