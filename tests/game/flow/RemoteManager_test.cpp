/*
 * Checks how remote configuration becomes the tuning fields of RemoteManager, and which manager
 * becomes the shared instance. A test places its values in the run's world, or in the cache
 * document on disk, and then adds the component; the lookup happens while the component is being
 * added, so the values have to be in place first and no frame is needed before reading the fields.
 * Log and trace records show whether a value was accepted, accepted with a remark, or replaced by
 * its default. The last two tests follow the registered instance across scene loads and across app
 * runs.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "engine/core/World.h"
#include "engine/store/FileStore.h"
#include "game/flow/RemoteManager.h"
#include "game/publisher/RemoteConfig.h"
#include "tests/game/publisher/PublisherTestSupport.h"

using publisher_test::PublisherTest;
using publisher_test::AppRun;

// Each test has a data folder from its base fixture and creates its own run, so log counts start
// from zero with every AppRun.
class RemoteTuning : public PublisherTest {
protected:
    // Call this before create(): values set later would miss the lookup. The error text is printed
    // if the JSON is rejected.
    void remote(AppRun& run, const std::string& json) {
        std::string error;
        ASSERT_TRUE(RemoteConfig::setOverrideJson(run.world(), json, error)) << error;
    }
    RemoteManager* create(AppRun& run) {
        return run.world().createEntity("Remote")->addComponent<RemoteManager>();
    }
};

TEST_F(RemoteTuning, WithoutRemoteValuesEveryFieldHasItsDefault) {
    AppRun run(data.path());
    RemoteManager* m = create(run);
    // The defaults cover 17 levels, and each AI list has 17 entries to match. The recurring list
    // starts at 5, so levels 1 to 4 are not repeated.
    EXPECT_EQ(m->levelOptions.uniqueLevels, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
    EXPECT_EQ(m->levelOptions.recurringLevels, (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
    EXPECT_EQ(m->AI_options.AI_Atk_lvl, (std::vector<int>{1, 1, 1, 1, 1, 2, 3, 3, 3, 4, 4, 4, 3, 4, 5, 3, 3}));
    EXPECT_EQ(m->AI_options.AI_Def_lvl, (std::vector<int>{1, 1, 1, 1, 2, 2, 3, 3, 3, 3, 2, 4, 2, 4, 4, 3, 2}));
    EXPECT_EQ(m->AI_options.AI_Count,
              (std::vector<int>{8, 15, 15, 16, 17, 13, 21, 23, 21, 22, 16, 13, 14, 23, 17, 19, 15}));
    EXPECT_FLOAT_EQ(m->interstitialFrequency, 30.0f);
    EXPECT_EQ(m->interstitialStartLevel, 2);
    EXPECT_FLOAT_EQ(m->moveSpeed, 4.2f);
    EXPECT_FLOAT_EQ(m->swerveSpeed, 0.25f);
    EXPECT_FALSE(m->quillonInput);
    EXPECT_EQ(m->doubleTripleColorAreaStartingLevel, 15);
    // Using defaults because nothing was set is normal and must not be logged as a problem.
    EXPECT_EQ(run.logsContaining("remote tuning"), 0);
}

TEST_F(RemoteTuning, TheFieldsBeforeTheLookupAreTheDefaultsToo) {
    // Built without an entity or a world, so no lookup has run and the values come from the member
    // initialisers. These must agree with the defaults the lookup falls back to.
    const RemoteManager fresh;
    EXPECT_EQ(fresh.levelOptions.uniqueLevels.size(), 17u);
    EXPECT_EQ(fresh.AI_options.AI_Count.size(), 17u);
    EXPECT_FLOAT_EQ(fresh.moveSpeed, 4.2f);
    EXPECT_EQ(fresh.doubleTripleColorAreaStartingLevel, 15);
}

TEST_F(RemoteTuning, RemoteValuesReplaceTheDefaults) {
    AppRun run(data.path());
    // Records are accepted in both forms: LevelOptions is JSON inside a string, AI_Options a
    // nested object. The scalars are strings, where spaces around the 4 and an upper-case TRUE
    // must be tolerated.
    remote(run, R"({"LevelOptions": "{\"uniqueLevels\":[3,1],\"recurringLevels\":[2,4]}",
               "AI_Options": {"AI_Atk_lvl":[9],"AI_Def_lvl":[8],"AI_Count":[7,6]},
               "InterstitialStartLevel": " 4 ", "InterstitialFrequency": "45.5", "MoveSpeed": "6",
               "SwerveSpeed": "0.5", "QuillonInput": "TRUE", "DoubleTripleColorAreaStartingLevel": "20"})");
    RemoteManager* m = create(run);
    EXPECT_EQ(m->levelOptions.uniqueLevels, (std::vector<int>{3, 1}));
    EXPECT_EQ(m->levelOptions.recurringLevels, (std::vector<int>{2, 4}));
    EXPECT_EQ(m->AI_options.AI_Atk_lvl, (std::vector<int>{9}));
    // Two counts beside a single attack level: the remote lists are taken as sent and need not
    // have equal lengths.
    EXPECT_EQ(m->AI_options.AI_Count, (std::vector<int>{7, 6}));
    EXPECT_EQ(m->interstitialStartLevel, 4);
    EXPECT_FLOAT_EQ(m->interstitialFrequency, 45.5f);
    EXPECT_FLOAT_EQ(m->moveSpeed, 6.0f);
    EXPECT_FLOAT_EQ(m->swerveSpeed, 0.5f);
    EXPECT_TRUE(m->quillonInput);
    EXPECT_EQ(m->doubleTripleColorAreaStartingLevel, 20);
    // The lookup's trace record has to be the last one of its kind. It holds the values in use,
    // with numbers as numbers and LevelOptions as compact JSON text.
    const auto tuning = run.ofKind("remote").back();
    EXPECT_EQ(tuning["op"], "tuning");
    EXPECT_EQ(tuning["InterstitialFrequency"], 45.5);
    EXPECT_EQ(tuning["LevelOptions"], R"({"uniqueLevels":[3,1],"recurringLevels":[2,4]})");
}

TEST_F(RemoteTuning, UnparsableScalarsFallBackToTheirDefaults) {
    AppRun run(data.path());
    // Some of these are numbers to a lenient parser: "nan" parses as a float, and 1e40 is valid
    // but exceeds the float range of about 3.4e38. Neither may reach a speed. "1" does not count
    // as true.
    remote(run, R"({"InterstitialStartLevel": "2.5", "InterstitialFrequency": "soon", "MoveSpeed": "nan",
               "SwerveSpeed": "1e40", "QuillonInput": "1", "DoubleTripleColorAreaStartingLevel": ""})");
    RemoteManager* m = create(run);
    EXPECT_EQ(m->interstitialStartLevel, 2);
    EXPECT_FLOAT_EQ(m->interstitialFrequency, 30.0f);
    EXPECT_FLOAT_EQ(m->moveSpeed, 4.2f);
    EXPECT_FLOAT_EQ(m->swerveSpeed, 0.25f);
    EXPECT_FALSE(m->quillonInput);
    EXPECT_EQ(m->doubleTripleColorAreaStartingLevel, 15);
}

// Three outcomes are told apart. An unusable text and a refused value both leave the default, with
// different log lines; an odd value is logged but still applied. For MoveSpeed, "nan" and "400"
// both give 4.2, while "12" gives 12.
TEST_F(RemoteTuning, ValuesThatWouldBreakPlayAreRefusedAndOddOnesLogged) {
    using Field = double (*)(const RemoteManager&);
    // Lambdas without captures convert to the plain function pointer type, and returning double
    // lets one table hold both float and int fields.
    const Field move = [](const RemoteManager& m) { return static_cast<double>(m.moveSpeed); };
    const Field swerve = [](const RemoteManager& m) { return static_cast<double>(m.swerveSpeed); };
    const Field frequency = [](const RemoteManager& m) { return static_cast<double>(m.interstitialFrequency); };
    const Field startLevel = [](const RemoteManager& m) { return static_cast<double>(m.interstitialStartLevel); };
    const Field colorAreas = [](const RemoteManager& m) {
        return static_cast<double>(m.doubleTripleColorAreaStartingLevel);
    };
    struct Case {
        const char* key;
        const char* text;
        Field field;
        double expected;
        const char* logged;  // what the one log line about the key says
    };
    // Fragments of the three log messages; rewording a message means changing it here too.
    const char* refused = "would break play";
    const char* unusable = "is not a usable number";
    const char* odd = "outside its usual range";
    // The limits differ by key. Zero is refused for both speeds but applied as an interstitial
    // frequency, and a negative level is refused as the interstitial start yet applied for the
    // colour areas. 1e38 still fits a float and is refused for its size, whereas 1e40 does not fit
    // and is unusable.
    const Case cases[] = {
        {"MoveSpeed", "0", move, 4.2, refused},
        {"MoveSpeed", "-3", move, 4.2, refused},
        {"MoveSpeed", "400", move, 4.2, refused},
        {"MoveSpeed", "1e38", move, 4.2, refused},
        {"MoveSpeed", "nan", move, 4.2, unusable},
        {"MoveSpeed", "1e40", move, 4.2, unusable},
        {"MoveSpeed", "12", move, 12.0, odd},
        {"SwerveSpeed", "0", swerve, 0.25, refused},
        {"SwerveSpeed", "-0.25", swerve, 0.25, refused},
        {"SwerveSpeed", "inf", swerve, 0.25, unusable},
        {"SwerveSpeed", "1e30", swerve, 0.25, refused},
        {"SwerveSpeed", "3", swerve, 3.0, odd},
        {"InterstitialFrequency", "-1", frequency, 30.0, refused},
        {"InterstitialFrequency", "0", frequency, 0.0, odd},
        {"InterstitialFrequency", "86400", frequency, 86400.0, odd},
        {"InterstitialStartLevel", "0", startLevel, 2.0, refused},
        {"InterstitialStartLevel", "-5", startLevel, 2.0, refused},
        {"InterstitialStartLevel", "500", startLevel, 500.0, odd},
        {"DoubleTripleColorAreaStartingLevel", "-4", colorAreas, -4.0, odd},
        {"DoubleTripleColorAreaStartingLevel", "", colorAreas, 15.0, unusable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = \"" + c.text + "\"");
        // A new run for each case, so the counts below see the messages of one value.
        AppRun run(data.path());
        remote(run, nlohmann::json{{c.key, c.text}}.dump());
        RemoteManager* m = create(run);
        // The tolerance covers the float storage: 4.2f widened to double is about 2e-7 away from
        // 4.2.
        EXPECT_NEAR(c.field(*m), c.expected, 1e-6);
        // The quotes are part of the search, so the key must appear as a complete quoted name.
        // Together the two counts require one line naming the key and one line giving the reason.
        EXPECT_EQ(run.logsContaining("\"" + std::string(c.key) + "\""), 1);
        EXPECT_EQ(run.logsContaining(c.logged), 1);
    }
}

TEST_F(RemoteTuning, BrokenJsonRecordsKeepTheBuiltInListsWithALogLine) {
    struct Case {
        const char* name;
        const char* levelOptions;
        std::vector<int> unique;
        std::vector<int> recurring;
    };
    // Taken from the manager's own defaults, so changing the built-in lists does not break this
    // test.
    const std::vector<int> builtInUnique = RemoteManager::defaultLevelOptions().uniqueLevels;
    const std::vector<int> builtInRecurring = RemoteManager::defaultLevelOptions().recurringLevels;
    // The first three records are unusable as a whole and change nothing. In the last, the list
    // that is present is used and the missing one keeps its built-in value, so uniqueLevels
    // becomes {4} while recurringLevels stays.
    for (const Case& c : {Case{"malformed", "{\"uniqueLevels\":[1,", builtInUnique, builtInRecurring},
                          Case{"wrong type", "{\"uniqueLevels\":\"1,2\"}", builtInUnique, builtInRecurring},
                          Case{"not an object", "[1,2]", builtInUnique, builtInRecurring},
                          Case{"one list missing", "{\"uniqueLevels\":[4]}", {4}, builtInRecurring}}) {
        AppRun run(data.path());
        // dump() escapes the quotes inside the record, so even malformed text arrives as a valid
        // JSON string and fails only when the manager parses it.
        remote(run, nlohmann::json{{"LevelOptions", c.levelOptions}}.dump());
        RemoteManager* m = create(run);
        EXPECT_EQ(m->levelOptions.uniqueLevels, c.unique) << c.name;
        EXPECT_EQ(m->levelOptions.recurringLevels, c.recurring) << c.name;
        EXPECT_EQ(run.logsContaining("\"LevelOptions\""), 1) << c.name;
    }
}

TEST_F(RemoteTuning, ACachedCopyFromThePreviousRunIsRead) {
    // Written before the run is created, in the data folder that run will use, just as an earlier
    // run would have left it.
    eng::FileStore(data.path()).write(RemoteConfig::kCacheDocument, R"({"MoveSpeed":"5"})");
    AppRun run(data.path());
    EXPECT_FLOAT_EQ(create(run)->moveSpeed, 5.0f);
}

TEST_F(RemoteTuning, TheFirstManagerRegistersAndSurvivesSceneLoads) {
    // A minimal content folder whose one scene has no manager, so any manager found after a load
    // must have survived it.
    publisher_test::TempDir content;
    std::filesystem::create_directories(content.path() + "/Scenes");
    std::ofstream(content.path() + "/Scenes/Game.json") << R"({"entities": [{"name": "Level"}]})";
    eng::WorldConfig config;
    config.dataDir = data.path();
    config.contentDir = content.path();
    eng::World world(config);

    RemoteManager* first = world.createEntity("Remote")->addComponent<RemoteManager>();
    RemoteManager* second = world.createEntity("Remote copy")->addComponent<RemoteManager>();
    // Registration happens as the component is added: the first manager takes the instance, and
    // the second neither replaces it nor becomes persistent.
    EXPECT_EQ(RemoteManager::instance.get(), first);
    EXPECT_FALSE(second->entity().persistent());
    EXPECT_FLOAT_EQ(second->moveSpeed, 4.2f);  // every manager looks the values up

    ASSERT_TRUE(world.loadSceneNow("Game"));
    world.step(1.0f / 60.0f);
    // Loaded a second time because surviving once does not prove that the manager stays
    // persistent.
    ASSERT_TRUE(world.loadSceneNow("Game"));
    EXPECT_EQ(RemoteManager::instance.get(), first);
    EXPECT_NE(world.find("Remote"), nullptr);
    // The unregistered copy belongs to the old scene and goes away with it.
    EXPECT_EQ(world.find("Remote copy"), nullptr);
}

TEST_F(RemoteTuning, ANewAppRunRegistersItsOwnManager) {
    {
        // The inner scope destroys the first run before the second one starts.
        AppRun run(data.path());
        create(run);
    }
    AppRun run(data.path());
    // The instance is static and outlives a run, so it must be empty again once its manager is
    // gone; otherwise the new manager would be treated as a copy.
    EXPECT_FALSE(RemoteManager::instance);
    RemoteManager* m = create(run);
    EXPECT_EQ(RemoteManager::instance.get(), m);
}
