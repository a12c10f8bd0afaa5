// Saved progress survives scene loads and app runs; a first run keeps the values set in the scene.
#include "tests/game/flow/FlowTestSupport.h"
#include "game/flow/SaveManager.h"

namespace flowtest {
namespace {

class SaveManagerTest : public FlowTest {};

TEST_F(SaveManagerTest, FirstRunKeepsTheScenesValues) {
    GameRun run(data.path());
    run.boot();
    const SaveManager& save = *SaveManager::instance.get();
    EXPECT_EQ(save.money, 0);
    EXPECT_EQ(save.earningLevel, 1);
    EXPECT_EQ(save.StackLevel, 1);
    EXPECT_EQ(save.attackLevel, 1);
    EXPECT_EQ(save.defenceLevel, 1);
}

TEST_F(SaveManagerTest, SavedProgressReachesTheNextLevelAndTheNextRun) {
    {
        GameRun run(data.path());
        run.boot();
        SaveManager& save = *SaveManager::instance.get();
        save.money = 120;
        save.earningLevel = 2;
        save.StackLevel = 3;
        save.attackLevel = 4;
        save.defenceLevel = 5;
        save.SaveManagerSave();
        save.money = 999;  // not saved: lost with the scene
        const eng::Ref<SaveManager> before(&save);
        run.reload();
        // The old manager is gone (its address may be reused, so the handle tells, not the pointer).
        EXPECT_FALSE(before);
        EXPECT_EQ(SaveManager::instance->money, 120);
        EXPECT_EQ(SaveManager::instance->defenceLevel, 5);
    }
    GameRun next(data.path());
    next.boot();
    const SaveManager& save = *SaveManager::instance.get();
    EXPECT_EQ(save.money, 120);
    EXPECT_EQ(save.earningLevel, 2);
    EXPECT_EQ(save.StackLevel, 3);
    EXPECT_EQ(save.attackLevel, 4);
    EXPECT_EQ(save.defenceLevel, 5);
}

}  // namespace
}  // namespace flowtest
