/*
 * Drives an enemy crowd manager on its own, without a clash zone: it is built from JSON at z = 20,
 * asked for its enemies, and then stepped while its two target points move towards each other.
 */
#include <gtest/gtest.h>

#include "game/clash/EnemyCrowdManager.h"
#include "tests/game/track/CountGateTestScene.h"

namespace {

class ClashDriverTest : public gatetest::CountGateTest {};

TEST_F(ClashDriverTest, SpawnsItsEnemiesAroundItselfAndClosesInEveryStepWithoutAMeetingTest) {
    loadCrowd(2);
    eng::Entity* driver = build(nlohmann::json::parse(R"({"name": "Driver", "components": [
        {"type": "EnemyCrowdManager", "enemyCount": 4, "hordeEnemy": "Templates/Clash/HordeEnemy",
         "hordeEnemyTarget": "enemyPoint", "hordeTarget": "crowdPoint", "isHordeZone": true}], "children": [
        {"id": "enemyPoint", "name": "EnemyPoint", "position": [0, 0, 1]},
        {"id": "crowdPoint", "name": "CrowdPoint", "position": [0, 0, -1]}]})"),
                                glm::vec3(0.0f, 0.0f, 20.0f));
    auto* manager = driver->getComponent<EnemyCrowdManager>();
    ticks(1);
    EXPECT_TRUE(manager->hordeEnemiesList.empty()) << "nothing spawns by itself";
    manager->CreateTheEnemyList();
    // The list size must be right before the loop, which would pass without checking anything on
    // an empty list.
    ASSERT_EQ(manager->hordeEnemiesList.size(), 4u);
    for (const eng::EntityRef& enemy : manager->hordeEnemiesList) {
        const glm::vec3 p = enemy->transform().position();
        EXPECT_LE(std::abs(p.x), 1.0f);
        EXPECT_LE(std::abs(p.z - 20.0f), 1.0f);
        // Enemies stand free in the world, so moving the driver would not carry them along.
        EXPECT_EQ(enemy->transform().parent(), nullptr);
    }
    const float crowdZ = manager->hordeTarget->transform().position().z;
    const float enemyZ = manager->hordeEnemyTarget->transform().position().z;
    // The crowd's point goes from 19 to 19 + 30/15 = 21 and the enemies' point from 21 to 21 -
    // 30/25 = 19.8, so by the end they have crossed.
    ticks(30);  // one physics step a frame
    EXPECT_NEAR(manager->hordeTarget->transform().position().z, crowdZ + 30.0f / 15.0f, 1e-3f);
    EXPECT_NEAR(manager->hordeEnemyTarget->transform().position().z, enemyZ - 30.0f / 25.0f, 1e-3f)
        << "the points pass each other: there is no meeting test";
}

}  // namespace
