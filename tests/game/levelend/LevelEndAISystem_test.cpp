// The arena's AI crowd: the variant by level number, the column spawned one and a half times the AI
// count, the first members into the true area and the rest into false ones, and the kill routine's
// timeline; an arena without false or true areas does not break.
#include <string>
#include <vector>

#include "game/levelend/LevelEndAIColorArea.h"
#include "game/levelend/LevelEndAISystem.h"
#include "game/levelend/LevelEndFightManager.h"
#include "game/levelend/LevelEndColorGroupBehaviour.h"
#include "game/levelend/LevelEndEnemyBehaviour.h"
#include "game/levelend/LevelEndSelectBasedOnLevel.h"
#include "tests/game/levelend/LevelEndTestScene.h"

namespace {

using levelendtest::LevelEndTest;

// Loads an arena with a known AI count and releases its column by clearing stopForwarding, which
// holds it back until the player's crowd is there. The first members go to the true area; then
// ChangeToFalseGates turns true and the rest go to false ones, and stopForwarding is set again
// once the column is empty. The kill routine is started by hand and timed from that moment.
// loadArena has to store the level before it loads the scene, since the level decides which
// variant, and with it which AI system, is active.
class ArenaTest : public LevelEndTest {
protected:
    // The arena template on its own, at the given level; `aiCount` as the fight's set-up writes it.
    void loadArena(int level, int aiCount) {
        storeProgress(level, -1);
        const nlohmann::json scene = nlohmann::json::parse(R"({"entities": [
            {"name": "Managers", "components": [{"type": "GameManager"}]},
            {"template": "Templates/LevelEnd/Arena", "name": "Arena", "position": [0, 0, 0]}]})");
        for (const std::string& e : eng::SceneLoader::loadScene(world(), "arena-test", scene)) ADD_FAILURE() << e;
        ASSERT_NE(LevelEndAISystem::instance.get(), nullptr);
        // A negative count skips this block and leaves the crowd size to the fight's own set-up.
        // Otherwise the fight manager is disabled before the first frame runs, so that it cannot
        // replace the test's count.
        if (aiCount >= 0) {
            // The test's count stands in for the fight's set-up, which stays out of it.
            if (LevelEndFightManager* fight = LevelEndFightManager::instance.get()) fight->setEnabled(false);
            ai().SetCrowdSize(aiCount);
        }
        frames(1);
    }
    LevelEndAISystem& ai() { return *LevelEndAISystem::instance; }
    std::vector<LevelEndEnemyBehaviour*> members() {
        return world().findObjectsOfType<LevelEndEnemyBehaviour>();
    }
    int dying() {
        int n = 0;
        // Adds the flag as 0 or 1, so the sum is the number of members marked to die.
        for (auto* m : members()) n += m->shouldDie;
        return n;
    }
    bool active(const std::string& name) {
        eng::Entity* e = world().find(name);
        return e && e->activeInHierarchy();
    }
};

TEST_F(ArenaTest, TheThresholdLevelPlaysTwoAreasTheNextOneThree) {
    // The threshold level itself still belongs to the smaller variant: the level has to be greater
    // than 15, not equal to it.
    EXPECT_FALSE(LevelEndSelectBasedOnLevel::UsesThreeAreas(15, 15));
    EXPECT_TRUE(LevelEndSelectBasedOnLevel::UsesThreeAreas(16, 15));
    loadArena(15, 2);  // no remote values: the default threshold 15
    EXPECT_TRUE(active("TwoAreas"));
    EXPECT_FALSE(active("ThreeAreas"));
    // One of the two areas is the true one, which leaves one false gate; the variant with three
    // areas leaves two.
    EXPECT_EQ(ai().falseGateTransforms.size(), 1u) << "the AI system of the active variant registered";
}

TEST_F(ArenaTest, AboveTheThresholdTheThreeAreaVariantPlays) {
    loadArena(16, 2);
    EXPECT_FALSE(active("TwoAreas"));
    EXPECT_TRUE(active("ThreeAreas"));
    EXPECT_EQ(ai().falseGateTransforms.size(), 2u);
}

TEST_F(ArenaTest, AiCountThreeSpawnsFourThreeInTheTrueAreaOneInAFalseOneThatDiesAtFourSeconds) {
    loadArena(3, 3);
    // 3 * 1.5 = 4.5 is cut down to 4 members: three for the true area and one for a false one.
    EXPECT_EQ(ai().enemyList.size(), 4u);
    seconds(1.0f);
    EXPECT_EQ(ai().enemyList.size(), 4u) << "waiting for the player's crowd";
    ai().stopForwarding = false;
    seconds(6.0f);
    EXPECT_TRUE(ai().enemyList.empty());
    EXPECT_TRUE(ai().ChangeToFalseGates);
    EXPECT_TRUE(ai().stopForwarding) << "the tail arrived";
    EXPECT_EQ(dying(), 1);

    // The routine's clock starts here, after the column has emptied, so the waits below are times
    // of the routine and not of the arena.
    ai().startRoutine(ai().CheckAndKillProcess());
    seconds(2.05f);
    EXPECT_FALSE(ai().enabled()) << "the column stops with the false areas";
    // 2.05 + 1.85 = 3.9 s, just before the kill at 4 s, and the 0.2 s below passes it. The death
    // shows in the tag: a search by tag finds three members instead of four.
    seconds(1.85f);
    EXPECT_EQ(world().findAllWithTag(Tag::LevelEndEnemy).size(), 4u);
    seconds(0.2f);
    EXPECT_EQ(world().findAllWithTag(Tag::LevelEndEnemy).size(), 3u) << "the one in the false area died at t = 4 s";
    seconds(2.5f);
    for (auto* m : members()) {
        if (m->shouldDie) {
            EXPECT_NEAR(m->transform().localScale().x, 0.0f, 1e-4f) << "shrunk, not destroyed";
        }
    }
}

TEST_F(ArenaTest, AiCountOneSendsItsOnlyMemberToTheTrueAreaAndStops) {
    loadArena(3, 1);
    // 1 * 1.5 = 1.5 is cut down to a single member, which the true area takes.
    EXPECT_EQ(ai().enemyList.size(), 1u);
    ai().stopForwarding = false;
    seconds(5.0f);
    EXPECT_TRUE(ai().enemyList.empty());
    EXPECT_TRUE(ai().ChangeToFalseGates) << "with an empty column";
    EXPECT_TRUE(ai().stopForwarding);
    EXPECT_EQ(dying(), 0);
}

TEST_F(ArenaTest, NoFalseAreasToPickFromKeepsTheLeaderOnTheFirstChoice) {
    loadArena(3, 2);
    // The leader is told to choose a false area while there is none. An index drawn from an empty
    // list would be out of range, so randX has to stay at 0.
    ai().falseAreas.clear();
    ai().ChangeToFalseGates = true;
    ai().stopForwarding = false;
    seconds(2.0f);
    EXPECT_EQ(ai().randX, 0);
}

TEST_F(ArenaTest, AnArenaWithoutATrueAreaKeepsItsLeaderInItsLane) {
    storeProgress(3, -1);
    const nlohmann::json scene = nlohmann::json::parse(R"({"entities": [
        {"name": "AISystem", "position": [0.4, 0, 16], "components": [
            {"type": "LevelEndAISystem", "levelEndEnemy": "Templates/LevelEnd/AIMember", "levelEndEnemyCount": 2,
             "howManyAtTrueArea": 1}],
         "children": [{"name": "OnlyFalse", "position": [-0.65, 0, -5], "components": [{"type": "LevelEndAIColorArea"}]}]}]})");
    for (const std::string& e : eng::SceneLoader::loadScene(world(), "no-true-area", scene)) ADD_FAILURE() << e;
    frames(1);
    ai().stopForwarding = false;
    seconds(1.0f);
    // front() on an empty list is undefined, so the test must stop here if the column did not
    // spawn or has already emptied.
    ASSERT_FALSE(ai().enemyList.empty());
    // 0.4 is the x of the AI system itself, so the leader has walked straight on. The only area
    // lies at 0.4 - 0.65 = -0.25, and any pull towards it would show in x.
    EXPECT_NEAR(ai().enemyList.front()->transform().position().x, 0.4f, 1e-4f);
}

}  // namespace
