#include <vector>

#include <gtest/gtest.h>

#include "game/crowd/PlacementBehaviour.h"
#include "game/track/KillManager.h"
#include "game/track/TurretActivator.h"
#include "tests/game/track/TurretTestScene.h"

namespace {

using turrettest::TurretTest;

class KillQueueTest : public TurretTest {
protected:
    // A blue crowd of `placed` and a two-area group 10 ahead, its turrets woken by the leader.
    void loadGuardedGroup(int placed) {
        loadColourCrowd(placed);
        group = spawnGroup("Templates/Colour/ColorGroup2", 10.0f);
        ASSERT_NE(group, nullptr);
        moveInto(member(0), at(group, "TurretActivator"));
        moveAway(member(0));
        ticks(1);
    }
    // Puts a member into the red (other-colour) area; one per physics step, so the queue order is known.
    void intoRedArea(eng::Entity* m, float depth) { moveInto(m, at(group, "AreaRed", glm::vec3(0.0f, 0.0f, depth - 2.5f))); }
    std::vector<eng::Ref<PlacementBehaviour>>& queue() { return KillManager::instance->killList; }

    eng::Entity* group = nullptr;
};

TEST_F(KillQueueTest, QueuedMembersDieOneByOneInQueueOrderEachKillFiringEveryActiveTurret) {
    loadGuardedGroup(5);
    auto* activator = part(group, "TurretActivator")->getComponent<TurretActivator>();
    ASSERT_TRUE(activator->isOwnTurretsActive);
    KillManager::instance->period = 1.0f;  // nobody dies while they are queued
    std::vector<eng::Ref<PlacementBehaviour>> queued{placement(1), placement(2), placement(3)};
    intoRedArea(member(1), 0.0f);
    intoRedArea(member(2), 1.5f);
    intoRedArea(member(3), 3.0f);
    ASSERT_EQ(queue(), queued);
    KillManager::instance->period = 0.0f;

    std::vector<float> diedAt(3, -1.0f);
    float now = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
        ticksCountingBullets(1);
        now += gatetest::kFrame;
        for (size_t i = 0; i < 3; ++i)
            if (diedAt[i] < 0.0f && queued[i]->isDying()) diedAt[i] = now;
    }
    for (size_t i = 0; i < 3; ++i) ASSERT_GE(diedAt[i], 0.0f) << "member " << i + 1 << " was killed";
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_GT(diedAt[i] - diedAt[i - 1], 0.079f) << "one kill per period, in queue order";
        EXPECT_LT(diedAt[i] - diedAt[i - 1], 0.141f);
    }
    EXPECT_EQ(bulletsSeen.size(), 6u) << "each of the three kills: one bullet from each of the two turrets";
    EXPECT_TRUE(queue().empty());
    EXPECT_EQ(list().size(), 2u);
    EXPECT_EQ(taggedCount(), 2u) << "the dying are out of the tag searches";
    const auto kills = recordsOf("kill");
    ASSERT_EQ(kills.size(), 3u);
    EXPECT_EQ(kills[0]["member"], "Placed1");
    EXPECT_EQ(kills[2]["member"], "Placed3");
    EXPECT_EQ(kills[0]["shots"], 2);
}

TEST_F(KillQueueTest, TwoActiveSectionsBothShootAtTheHeadAndInactiveOnesNever) {
    loadGuardedGroup(3);
    eng::Entity* second = spawnGroup("Templates/Colour/ColorGroup2", 30.0f);
    eng::Entity* idle = spawnGroup("Templates/Colour/ColorGroup3", 50.0f);
    part(second, "TurretActivator")->getComponent<TurretActivator>()->isOwnTurretsActive = true;
    ASSERT_FALSE(part(idle, "TurretActivator")->getComponent<TurretActivator>()->isOwnTurretsActive);
    queue().push_back(placement(1));
    ticksCountingBullets(10);
    EXPECT_EQ(list().size(), 2u);
    EXPECT_EQ(bulletsSeen.size(), 4u) << "two turrets of each of the two active sections";
}

TEST_F(KillQueueTest, AKillStepKillsTheHeadEvenWithNoTurretActive) {
    loadColourCrowd(3);
    queue().push_back(placement(2));
    ticksCountingBullets(10);
    EXPECT_EQ(list().size(), 2u);
    EXPECT_TRUE(bulletsSeen.empty());
}

// Faults the queue must survive: a head that is gone would otherwise block it for good, and a member
// on the list twice, or killed by something else while waiting, must die once.
TEST_F(KillQueueTest, GoneOrDyingHeadsAreDroppedAndEveryMemberDiesOnce) {
    loadGuardedGroup(6);
    const int countBefore = StackingManager::instance->stackmanCount;
    eng::Ref<PlacementBehaviour> destroyed = placement(1), crushed = placement(2), twice = placement(3),
                                 last = placement(4), trampled = placement(5);
    eng::destroy(&destroyed->entity());
    StackingManager::instance->RemoveKilled(&destroyed->entity());
    crushed->DestroyStick();  // killed by a red gate while it waits
    queue() = {destroyed, crushed, twice, twice, last};
    // Killed by a clash-zone enemy this very frame: taken off the roster, destroyed at the frame's end.
    StackingManager::instance->RemoveKilled(&trampled->entity());
    eng::destroy(&trampled->entity());
    queue().insert(queue().begin(), trampled);
    KillManager::instance->DoKillProcess();
    EXPECT_EQ(StackingManager::instance->stackmanCount, countBefore - 4) << "the trampled member died once";
    ticks(1);
    ASSERT_FALSE(destroyed);
    ticksCountingBullets(40);
    EXPECT_TRUE(queue().empty()) << "nothing left blocking the queue";
    EXPECT_TRUE(!last || last->isDying());
    EXPECT_TRUE(!twice || twice->isDying());
    EXPECT_EQ(recordsOf("kill").size(), 2u) << "one kill step for the member queued twice, one for the last";
    EXPECT_EQ(bulletsSeen.size(), 4u) << "no shot at the gone, crushed or trampled members";
    EXPECT_EQ(StackingManager::instance->stackmanCount, countBefore - 5);
    EXPECT_EQ(list().size(), 1u);
}

}  // namespace
