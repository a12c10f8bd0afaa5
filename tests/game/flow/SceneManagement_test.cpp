// Level number, level template choice and spawn, attribution milestones and launch options.
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/graphics/MeshRenderer.h"
#include "tests/game/flow/FlowTestSupport.h"

namespace flowtest {
namespace {

// Boots a complete game run and checks which level template ends up in the scene for a stored
// level number, remote lists and launch options. Whatever steers the choice has to be put in place
// between building the GameRun and boot(), since the boot already spawns the first level. reload()
// and RestartScene play the same level number again, while LoadNextScene and save() move the
// stored number up by one. Cases run in a loop take a TempDir of their own, so that stored
// progress does not pass from one to the next.
class SceneManagementTest : public FlowTest {};

// The value of LevelOptions is a JSON text inside a JSON string, hence the escaped quotes. Levels
// 1 and 2 take the unique entries 3 and 1; from level 3 on the recurring list is cycled, so level
// 5 gets its third entry, 6, and level 6 wraps round to 2.
const char* kCustomLists = R"({"LevelOptions": "{\"uniqueLevels\":[3,1],\"recurringLevels\":[2,4,6]}"})";

TEST_F(SceneManagementTest, LevelNumberPicksTheTemplateOfTheLists) {
    struct Case {
        const char* remote;  // remote values of the run; null: none (the built-in lists)
        int level;
        const char* spawned;
    };
    // The built-in rows fit 17 levels played once and then a cycle of 13 templates, 5 to 17. Level
    // 31 is 13 after level 18 and gets 5 again; level 1000 is 982 after it, 982 mod 13 is 7, and 5
    // + 7 gives 12.
    const Case cases[] = {
        {nullptr, 1, "LevelTemplate1"},   {nullptr, 17, "LevelTemplate17"}, {nullptr, 18, "LevelTemplate5"},
        {nullptr, 30, "LevelTemplate17"}, {nullptr, 31, "LevelTemplate5"},  {nullptr, 1000, "LevelTemplate12"},
        {kCustomLists, 1, "LevelTemplate3"}, {kCustomLists, 2, "LevelTemplate1"}, {kCustomLists, 3, "LevelTemplate2"},
        {kCustomLists, 5, "LevelTemplate6"}, {kCustomLists, 6, "LevelTemplate2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.remote ? "custom lists" : "built-in lists") + ", level " + std::to_string(c.level));
        TempDir dir;
        GameRun run(dir.path());
        if (c.remote) setRemote(run, c.remote);
        run.setStoredLevel(c.level);
        run.boot();
        EXPECT_EQ(run.spawnedLevelName(), c.spawned);
        // The index remains the level number and does not turn into the template number: level 18
        // plays template 5 but still reads back as 18.
        EXPECT_EQ(SceneManagement::loadLastIndex(), c.level);
    }
}

TEST_F(SceneManagementTest, UnusableListsFallBackToTheBuiltInListsWithALogLine) {
    struct Case {
        const char* remote;
        int level;
        const char* spawned;
        const char* logPart;
    };
    // The levels are picked so that the fallback shows. With the empty unique list, level 3 would
    // play 5 if the recurring list were still used, but 3 is expected. Level 20 without a
    // recurring list takes the built-in cycle, two steps after level 18, so 5 + 2 = 7.
    const Case cases[] = {
        // Template 99 does not exist: level 2 plays the built-in template 2.
        {R"({"LevelOptions": "{\"uniqueLevels\":[1,99],\"recurringLevels\":[5]}"})", 2, "LevelTemplate2",
         "no level template LevelData/Level99"},
        {R"({"LevelOptions": "{\"uniqueLevels\":[],\"recurringLevels\":[5]}"})", 3, "LevelTemplate3",
         "must both be non-empty"},
        {R"({"LevelOptions": "{\"uniqueLevels\":[1],\"recurringLevels\":[]}"})", 20, "LevelTemplate7",
         "must both be non-empty"},
        {R"({"LevelOptions": "{\"uniqueLevels\":[-4],\"recurringLevels\":[5]}"})", 1, "LevelTemplate1",
         "no level template LevelData/Level-4"},
        {R"({"LevelOptions": "{\"uniqueLevels\": oops"})", 4, "LevelTemplate4", "LevelOptions"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remote);
        TempDir dir;
        GameRun run(dir.path());
        setRemote(run, c.remote);
        run.setStoredLevel(c.level);
        run.boot();
        EXPECT_EQ(run.spawnedLevelName(), c.spawned);
        EXPECT_TRUE(run.logged(c.logPart));
    }
}

TEST_F(SceneManagementTest, StoredLevelBelowOneCountsAsOne) {
    for (int stored : {0, -7}) {
        SCOPED_TRACE(stored);
        TempDir dir;
        GameRun run(dir.path());
        run.setStoredLevel(stored);
        run.boot();
        EXPECT_EQ(SceneManagement::loadLastIndex(), 1);
        EXPECT_EQ(run.spawnedLevelName(), "LevelTemplate1");
        EXPECT_TRUE(run.logged("below 1"));
        // save() counts on from the corrected level 1 and not from the stored value: 0 would lead
        // to 1 and -7 to -6, but both must give 2.
        SceneManagement::save();
        EXPECT_EQ(run.storedLevel(), 2);
    }
}

TEST_F(SceneManagementTest, FreshInstallPlaysLevelOneAndNextLevelAdvancesIt) {
    GameRun run(data.path());
    run.boot();
    EXPECT_EQ(SceneManagement::loadLastIndex(), 1);
    EXPECT_EQ(run.spawnedLevelName(), "LevelTemplate1");
    EXPECT_EQ(run.records("attribution").size(), 0u);

    // A restart does not count as a finished level: the number stays 1 here and goes to 2 only
    // through LoadNextScene below.
    run.world().find(EntityName::SceneManager)->getComponent<SceneManagement>()->RestartScene();
    run.frames(2);
    EXPECT_EQ(SceneManagement::loadLastIndex(), 1);

    // Looked up again instead of kept from above, because a scene load replaces the scene's
    // entities and an older pointer would dangle.
    run.world().find(EntityName::SceneManager)->getComponent<SceneManagement>()->LoadNextScene();
    run.frames(2);
    EXPECT_EQ(run.storedLevel(), 2);
    EXPECT_EQ(run.spawnedLevelName(), "LevelTemplate2");
}

TEST_F(SceneManagementTest, AttributionMilestoneIsSentOnEveryLoadOfItsLevel) {
    struct Case {
        int level;
        size_t perLoad;
    };
    for (const Case c : {Case{10, 1}, Case{11, 0}, Case{50, 1}, Case{60, 0}}) {
        SCOPED_TRACE(c.level);
        TempDir dir;
        GameRun run(dir.path());
        run.setStoredLevel(c.level);
        run.boot();
        run.reload();  // a restart sends it again
        const auto sent = run.records("attribution");
        // boot() and reload() load the level once each, so a milestone level gives 2 * 1 = 2
        // records. For the other levels the count is 0 and the loop below has nothing to check.
        ASSERT_EQ(sent.size(), 2 * c.perLoad);
        for (const auto& event : sent) {
            // The defaults false and 0 make a record that lacks the field fail the check instead
            // of throwing.
            EXPECT_TRUE(event.value("sent", false));
            EXPECT_EQ(event.value("milestoneLevel", 0), c.level);
        }
    }
}

TEST_F(SceneManagementTest, LaunchLevelIsStoredOnceAndPlayGoesOnFromIt) {
    GameRun run(data.path());
    // The launch level wins over the stored 3, is written to storage during the boot and is then
    // set back to 0. If it stayed set, the next load would apply it again and LoadNextScene would
    // end up at 7 instead of 8.
    LaunchOptions::of(run.world()).level = 7;
    run.setStoredLevel(3);
    run.boot();
    EXPECT_EQ(run.storedLevel(), 7);
    EXPECT_EQ(run.spawnedLevelName(), "LevelTemplate7");
    EXPECT_EQ(LaunchOptions::of(run.world()).level, 0);

    run.world().find(EntityName::SceneManager)->getComponent<SceneManagement>()->LoadNextScene();
    run.frames(2);
    EXPECT_EQ(run.spawnedLevelName(), "LevelTemplate8");
}

TEST_F(SceneManagementTest, LaunchTemplateReplacesTheLevelsOwnOnEveryLoad) {
    GameRun run(data.path());
    LaunchOptions::of(run.world()).levelTemplate = "LevelData/Level9";
    run.boot();
    EXPECT_EQ(run.spawnedLevelName(), "LevelTemplate9");
    run.reload();
    EXPECT_EQ(run.spawnedLevelName(), "LevelTemplate9");
    // Only the spawned template is replaced; the level number is still 1. Unlike the launch level,
    // this option is not used up by the first load.
    EXPECT_EQ(SceneManagement::loadLastIndex(), 1);
}

TEST_F(SceneManagementTest, LaunchTemplateFileOutsideTheContentIsSpawned) {
    const std::string file = data.path() + "/qa-level.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the run reads it.
    std::ofstream(file) << R"({"name": "QaLevel", "position": [0, 0, 3],
        "children": [{"template": "LevelData/Level2", "name": "Borrowed"}]})";
    GameRun run(data.path());
    LaunchOptions::of(run.world()).levelTemplate = file;
    run.boot();
    ASSERT_EQ(run.spawnedLevelName(), "QaLevel");
    EXPECT_EQ(run.spawnedLevel()->transform().position().z, 3.0f);
    // The child takes its content from a template of the game but goes by the name given in the
    // file.
    EXPECT_NE(run.spawnedLevel()->transform().find("Borrowed"), nullptr);
}

TEST_F(SceneManagementTest, UnusableLaunchTemplateFallsBackToTheLevelsOwn) {
    const std::string malformed = data.path() + "/broken.json";
    std::ofstream(malformed) << R"({"name": "Broken", "children": [)";
    const std::string notAnEntity = data.path() + "/list.json";
    std::ofstream(notAnEntity) << "[1, 2, 3]";
    // Four kinds of unusable request: JSON that breaks off, valid JSON that is an array and not an
    // object, a file that does not exist, and a relative path leading upwards. The level's own
    // template and the log line are expected for all of them.
    for (const std::string& requested : {malformed, notAnEntity, data.path() + "/missing.json", std::string("../x")}) {
        SCOPED_TRACE(requested);
        TempDir dir;
        GameRun run(dir.path());
        LaunchOptions::of(run.world()).levelTemplate = requested;
        run.setStoredLevel(4);
        run.boot();
        EXPECT_EQ(run.spawnedLevelName(), "LevelTemplate4");
        EXPECT_TRUE(run.logged("level template file " + requested + " cannot be used"));
    }
}

TEST_F(SceneManagementTest, MarkerMeshesOfTheTemplateAreHiddenInPlay) {
    GameRun run(data.path());
    run.boot();
    eng::Transform* marker = run.spawnedLevel()->transform().find("LevelStartMarker");
    ASSERT_NE(marker, nullptr);
    // The mesh component has to exist before its state means anything: hiding disables the
    // renderer and leaves the component on the marker.
    ASSERT_NE(marker->entity().getComponent<eng::MeshRenderer>(), nullptr);
    EXPECT_FALSE(marker->entity().getComponent<eng::MeshRenderer>()->enabled());
}

}  // namespace
}  // namespace flowtest
