/*
 * Plays whole clashes between a crowd and a zone of enemies and checks who is left, what is
 * switched off meanwhile and what is restored afterwards. Each test loads a scene with loadClash,
 * then moves the leader into the zone with enter or steps the pull by hand. The tests share state
 * through singletons such as the leader's movement and the follow chain, which exist only after
 * loadClash. Further cases cover the gathering point, the pull on the enemies' bodies and zones
 * that have no enemies.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/WorldText.h"
#include "game/clash/HordeMechanic.h"
#include "game/common/Vocabulary.h"
#include "game/movement/SnakeMovement.h"
#include "tests/game/track/CountGateTestScene.h"

namespace {

// A crowd in a close file (0.3 apart, as the follow chain keeps it) on a floor, facing a clash zone
// whose trigger is 2 ahead of the leader.
class HordeTest : public gatetest::CountGateTest {
protected:
    // Must run before anything else in a test, since it sets horde and creates the singletons. The
    // order inside matters too: the follow chain is added to the loaded roster, and one tick
    // passes before the leader is stopped and play begins.
    void loadClash(int placed, int enemies) {
        nlohmann::json scene = crowdtest::crowdScene(placed, 0, 0.3f);
        scene["entities"].push_back(nlohmann::json::parse(R"({"name": "Analytics", "components": [{"type": "VantorCore"}]})"));
        scene["entities"].push_back(nlohmann::json::parse(R"({"name": "Floor", "position": [0, -0.05, 0], "components": [
            {"type": "BoxCollider", "size": [2.6, 0.1, 200]}]})"));
        nlohmann::json zone = {{"template", "Templates/Clash/HordeZone"}, {"name", "Zone"}, {"position", {0, 0, 2}},
                               {"components", {{{"type", "HordeMechanic"}, {"enemyNumber", enemies}}}}};
        scene["entities"].push_back(zone);
        // Each loader error becomes a test failure, so a broken template is reported by its own
        // message and not only by a later check.
        for (const std::string& e : eng::SceneLoader::loadScene(world(), "horde-test", scene)) ADD_FAILURE() << e;
        // The crowd's follow chain lives with the roster, as in the level scene.
        StackingManager::instance->entity().addComponent<SnakeMovement>();
        ticks(1);
        PlayerMovement::instance->setEnabled(false);  // the leader stands: only the clash moves the crowd
        startPlaying();
        horde = world().find("Zone")->getComponent<HordeMechanic>();
    }
    // Only the leader is moved; its contact with the zone's trigger is what starts the clash.
    void enter() { moveInto(member(0), horde->transform().position()); }
    int enemiesLeft() { return static_cast<int>(world().findAllWithTag(Tag::HordeEnemy).size()); }
    // The label can disappear with its panel, so a missing one reads as an empty string.
    std::string countShown() { return horde->CountNumberText ? horde->CountNumberText->text : ""; }

    // Belongs to the world; null until loadClash has found the zone.
    HordeMechanic* horde = nullptr;
};

TEST_F(HordeTest, TenEnemiesAgainstTwentyFiveLeaveFifteenRunningOn) {
    loadClash(25, 10);
    ASSERT_EQ(horde->hordeEnemiesList.size(), 10u);
    EXPECT_EQ(countShown(), "10");
    enter();
    ASSERT_TRUE(horde->isHordeZone);
    EXPECT_FALSE(SnakeMovement::instance->enabled());
    // For the clash the members get a rigidbody and an enabled capsule; both are undone for the
    // survivors, as the loop at the end checks.
    EXPECT_NE(member(3)->getComponent<eng::Rigidbody>(), nullptr);
    EXPECT_TRUE(member(3)->getComponent<eng::CapsuleCollider>()->enabled());
    int lastCount = 10;
    // The limit of 1000 ticks makes a clash that never ends fail at the assertion below instead of
    // hanging the test.
    for (int i = 0; i < 50 * 20 && horde->enabled(); ++i) {
        ticks(1);
        // std::stoi throws on an empty string, so a label that is gone counts as 0, which also
        // fits the rule that the count never rises.
        const int shown = std::stoi(countShown().empty() ? "0" : countShown());
        EXPECT_LE(shown, lastCount);
        lastCount = shown;
    }
    ASSERT_FALSE(horde->enabled()) << "the clash ended";
    EXPECT_EQ(list().size(), 15u) << "one member for one enemy";
    EXPECT_EQ(enemiesLeft(), 0);
    EXPECT_FALSE(levelFailed());
    EXPECT_TRUE(PlayerMovement::instance->enabled());
    EXPECT_TRUE(SnakeMovement::instance->enabled());
    for (const eng::EntityRef& m : list()) {
        EXPECT_EQ(m->getComponent<eng::Rigidbody>(), nullptr);
        EXPECT_FALSE(m->getComponent<eng::CapsuleCollider>()->enabled());
        // Survivors must not stay attached to the clash's moving point, or it would go on carrying
        // them.
        EXPECT_EQ(m->transform().parent(), nullptr);
        EXPECT_FLOAT_EQ(m->transform().localScale().x, HordeMechanic::kMemberScale);
    }
    seconds(0.5f);
    EXPECT_FALSE(world().find("Zone/CountPanel")) << "the panel shrank away";
}

TEST_F(HordeTest, TenEnemiesAgainstSixFailTheLevelAndTheRestCheer) {
    loadClash(6, 10);
    enter();
    // Stops at the tick in which the level fails, so the crowd can be checked before anything else
    // happens.
    for (int i = 0; i < 50 * 20 && !levelFailed(); ++i) ticks(1);
    ASSERT_TRUE(levelFailed());
    EXPECT_TRUE(list().empty());
    ticks(10);
    // Enemies and members go in pairs, so 10 - 6 = 4 enemies remain.
    EXPECT_EQ(enemiesLeft(), 4) << "each enemy took one member";
    for (eng::Entity* enemy : world().findAllWithTag(Tag::HordeEnemy))
        EXPECT_TRUE(enemy->getComponent<eng::Animator>()->isInState("Victory"));
    EXPECT_EQ(failures(), 1);
}

TEST_F(HordeTest, TheCrowdsGatheringPointStartsAtTheMemberAFifthDownTheCrowd) {
    loadClash(12, 3);
    // Read before entering, because the clash moves the members from then on.
    const float fifthZ = member(2)->transform().position().z;  // 12 / 5 = 2
    enter();
    EXPECT_NEAR(horde->hordeTarget->transform().position().z, fifthZ, 1e-4f);
    // During the clash the camera follows the parent of the gathering point, not the leader.
    EXPECT_EQ(cameraTarget(), &horde->hordeTarget->transform().parent()->entity());
}

// The pull remembers each enemy's body between steps: after the list is reordered, or an enemy's
// body is replaced, every enemy must still be pulled through its own body from its own place.
TEST_F(HordeTest, EveryEnemyIsPulledThroughItsOwnBodyWhateverChanged) {
    loadClash(5, 3);
    // A reference, not a copy: reversing it below reorders the very list that the mechanic walks.
    std::vector<eng::EntityRef>& enemies = horde->hordeEnemiesList;
    ASSERT_EQ(enemies.size(), 3u);
    const auto expectPulled = [&](const char* after) {
        // The step is called directly so that velocities are compared with the positions they were
        // computed from; a full tick would also move the bodies before the check.
        horde->FixedUpdate();
        const glm::vec3 point = horde->hordeEnemyTarget->transform().position();
        for (const eng::EntityRef& enemy : enemies) {
            const eng::Rigidbody* body = enemy->getComponent<eng::Rigidbody>();
            ASSERT_NE(body, nullptr) << after;
            // Velocity grows with distance: an enemy 2 units from the point gets 2 * kPull towards
            // it.
            const glm::vec3 wanted = (point - enemy->transform().position()) * HordeMechanic::kPull;
            EXPECT_LT(glm::distance(body->velocity(), wanted), 1e-4f) << after << ": " << enemy->name();
        }
    };
    expectPulled("the first step");
    std::reverse(enemies.begin(), enemies.end());
    ticks(1);
    expectPulled("a reordered list");
    eng::Entity* first = enemies.front().get();
    eng::destroy(first->getComponent<eng::Rigidbody>());
    // This tick runs the pull while one enemy has no body at all, which it must survive before the
    // replacement arrives.
    ticks(1);
    first->addComponent<eng::Rigidbody>()->useGravity = false;
    ticks(1);
    expectPulled("a new body");
}

// Faults: a zone whose enemies are already gone, or that never had any, must not stop the crowd.
class EmptyZoneTest : public HordeTest, public ::testing::WithParamInterface<int> {};

TEST_P(EmptyZoneTest, LetsTheCrowdRunStraightOn) {
    const int enemies = GetParam();
    loadClash(5, enemies);
    if (enemies > 0) {
        // Destroying the entities does not go through the mechanic; it gets two ticks to drop them
        // from its list.
        for (const eng::EntityRef& e : horde->hordeEnemiesList) eng::destroy(e.get());
        ticks(2);
    }
    EXPECT_TRUE(horde->hordeEnemiesList.empty());
    EXPECT_EQ(enemiesLeft(), 0);
    // loadClash left the leader's movement off. It has to be on before entering, or the check
    // below could not tell whether the zone stopped it.
    PlayerMovement::instance->setEnabled(true);
    enter();
    EXPECT_FALSE(horde->isHordeZone);
    EXPECT_TRUE(PlayerMovement::instance->enabled());
    EXPECT_TRUE(SnakeMovement::instance->enabled());
    EXPECT_EQ(member(0)->getComponent<eng::Rigidbody>(), nullptr);
    EXPECT_EQ(list().size(), 5u);
}

// 0 and -3 are zones that never spawn an enemy; 4 spawns enemies that the test then destroys.
INSTANTIATE_TEST_SUITE_P(Zones, EmptyZoneTest, ::testing::Values(0, -3, 4));

}  // namespace
