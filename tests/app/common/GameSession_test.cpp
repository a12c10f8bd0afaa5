/*
 * Drives whole game sessions in-process, from options through open, loadFirstScene and fixed steps
 * to the end summary, and checks what they trace, store and refuse. The order is the same
 * throughout: open must succeed before the first scene is loaded, and stepping comes after that.
 * Each test works in its own temporary folder, because sessions sharing a data folder also share
 * progress, which one test uses on purpose to read back a save. The last test covers the parser
 * for screen sizes by itself.
 */
#include "app/common/GameSession.h"

#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/common/HostFolders.h"
#include "app/common/ScreenSize.h"
#include "engine/audio/AudioSystem.h"
#include "engine/store/DurableWrites.h"
#include "game/flow/SaveManager.h"
#include "tests/support/TestWorld.h"

namespace {

// A session on the boot scene with its traces collected.
struct TracedSession {
    GameSession session;
    std::vector<nlohmann::json> traces;
    // The trace callback holds a pointer to this object, so the object must stay in place and
    // outlive every session opened with the returned setup. Several sessions may use it; their
    // records then land in the same list.
    HostSetup host(const std::string& platform) {
        HostSetup setup;
        setup.platform = platform;
        setup.trace = [this](const nlohmann::json& record) { traces.push_back(record); };
        return setup;
    }
};

// Each case runs a session to the point where its folder exists, then destroys it and looks at the
// folder again. An empty given folder leaves the choice to the host's keepsProgress flag.
TEST(GameSession, DataFolderIsTheGivenOneElseTheHostsDefault) {
    const testsupport::TempDir temp("session-test");
    const std::string& root = temp.path();
    ::setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
    struct Case {
        std::string given;
        bool keepsProgress;
        std::string expectPrefix;
        bool keptAfterTheSession;
    };
    const std::vector<Case> cases = {
        {root + "/given/nested", false, root + "/given/nested", true},  // parents are created too
        {"", true, root + "/xdg/crowd-runner", true},                   // a window keeps the player's progress
        // Otherwise a fresh install, which goes with the session that made it.
        {"", false, (std::filesystem::temp_directory_path() / "game-sim-").string(), false},
    };
    for (const Case& c : cases) {
        // Declared outside the inner block so that the path is still known once the session is
        // gone.
        std::string dir;
        {
            SessionOptions options;
            options.dataDir = c.given;
            HostSetup host;
            host.keepsProgress = c.keepsProgress;
            GameSession session;
            std::string error;
            ASSERT_TRUE(session.open(options, host, error)) << error;
            ASSERT_TRUE(session.loadFirstScene(error)) << error;
            session.step(1.0f / 60.0f);
            // The folder is read from the running world, since for an empty option only the
            // session knows which one it picked.
            dir = session.world().config().dataDir;
            // Compared as a prefix because the temporary folder's name goes on after "game-sim-".
            EXPECT_EQ(dir.rfind(c.expectPrefix, 0), 0u) << dir;
            EXPECT_TRUE(HostFolders::isDir(dir)) << dir;
        }
        // Runs after the session's destructor: the given and the XDG folder must remain, the
        // temporary one must have been removed.
        EXPECT_EQ(HostFolders::isDir(dir), c.keptAfterTheSession) << dir;
    }
    ::unsetenv("XDG_DATA_HOME");
}

TEST(GameSession, BadOptionsAndFilesAreRefusedWithAReason) {
    const testsupport::TempDir temp("session-test");
    const std::string& dir = temp.path();
    // Cut off inside the array, so the file exists and can be read but does not parse.
    std::ofstream(dir + "/broken.json") << "{\"entities\": [";
    struct Case {
        const char* what;
        SessionOptions options;
        const char* expect;
    };
    std::vector<Case> cases(6);
    cases[0] = {"negative level", {}, "--level"};
    cases[0].options.level = -1;
    cases[1] = {"missing content", {}, "content folder not found"};
    cases[1].options.contentDir = dir + "/nothing";
    cases[2] = {"missing remote file", {}, "missing.json"};
    cases[2].options.remoteFile = dir + "/missing.json";
    cases[3] = {"unknown ads mode", {}, "--ads"};
    cases[3].options.ads = "sometimes";
    cases[4] = {"malformed scene file", {}, "malformed JSON"};
    cases[4].options.scene = dir + "/broken.json";
    cases[5] = {"unknown scene", {}, "cannot be loaded"};
    cases[5].options.scene = "NoSuchScene";
    for (Case& c : cases) {
        // Keeps every case inside the temporary folder, so that none falls back to a default data
        // folder.
        c.options.dataDir = dir + "/data";
        GameSession session;
        std::string error;
        // A case may fail in either call. The scene is loaded only if open succeeded, so the error
        // text comes from the call that refused.
        const bool started = session.open(c.options, HostSetup{}, error) && session.loadFirstScene(error);
        EXPECT_FALSE(started) << c.what;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.what << ": " << error;
    }
}

TEST(GameSession, TheSimulatorAndTheWindowPlayTheSameGame) {
    const testsupport::TempDir temp("session-test");
    const std::string& dir = temp.path();
    std::vector<std::vector<nlohmann::json>> runs;
    for (const char* platform : {"sim", "desktop"}) {
        TracedSession traced;
        SessionOptions options;
        options.level = 2;
        // Separate folders, so the second run can't start from progress the first one saved.
        options.dataDir = dir + "/" + platform;
        std::string error;
        ASSERT_TRUE(traced.session.open(options, traced.host(platform), error)) << error;
        ASSERT_TRUE(traced.session.loadFirstScene(error)) << error;
        // 120 steps of 1/60 s play two seconds of the level, with the same step length on both
        // platforms so that the records can be compared exactly.
        for (int i = 0; i < 120; ++i) traced.session.step(1.0f / 60.0f);
        const nlohmann::json summary = traced.session.endSummary(120);
        EXPECT_EQ(summary["frames"], 120);
        EXPECT_TRUE(summary.contains("crowd")) << summary.dump();
        traced.traces.push_back(summary);
        // Analytics name the platform and a per-install id; everything else is the game itself.
        std::vector<nlohmann::json> play;
        // A record without a kind counts as part of the game and is kept. The end summary was
        // appended above, so the final state is compared as well.
        for (const nlohmann::json& record : traced.traces)
            if (record.value("kind", "") != "analytics") play.push_back(record);
        runs.push_back(play);
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST(GameSession, HiddenTheSoundHoldsAndTheStoresAndJournalsAreWrittenWhenAsked) {
    const testsupport::TempDir temp("session-test");
    const std::string& dir = temp.path();
    TracedSession traced;
    SessionOptions options;
    options.level = 2;
    options.dataDir = dir + "/data";
    std::string error;
    ASSERT_TRUE(traced.session.open(options, traced.host("desktop"), error)) << error;
    ASSERT_TRUE(traced.session.loadFirstScene(error)) << error;
    for (int i = 0; i < 30; ++i) traced.session.step(1.0f / 60.0f);
    eng::AudioSystem& audio = eng::AudioSystem::of(traced.session.world());
    // Money earned but not yet written, as between a payout and its save.
    ASSERT_NE(SaveManager::instance.get(), nullptr);
    // Set directly on the field, so nothing has been asked to save it before the stores are
    // written below.
    SaveManager::instance->money = 321;

    // The level's start (recorded in its first frames) waits for the journal's periodic sync.
    std::vector<std::string> synced;
    // Installed only after the 30 frames, so syncs made while the level started are not counted.
    // It refers to the local list and is therefore removed again before the list goes away.
    eng::setDurableWriteListener([&synced](const std::string& path) { synced.push_back(path); });

    traced.session.setHidden(true);
    EXPECT_TRUE(audio.paused());
    traced.session.writeStores();
    eng::setDurableWriteListener(nullptr);
    EXPECT_TRUE(std::any_of(synced.begin(), synced.end(),
                            [](const std::string& path) { return path.find(".journal") != std::string::npos; }))
        << "the analytics journal is synced with the stores";
    {
        // Opens the same data folder while the first session is still alive, so the money it finds
        // can't have been written by the first session's teardown.
        GameSession next;
        SessionOptions again;
        again.dataDir = options.dataDir;
        ASSERT_TRUE(next.open(again, traced.host("desktop"), error)) << error;
        ASSERT_TRUE(next.loadFirstScene(error)) << error;
        next.step(1.0f / 60.0f);
        EXPECT_EQ(SaveManager::instance->money, 321) << "what the hidden game held is on disk";
    }
}

TEST(GameSession, ASceneFileIsTracedByItsPath) {
    const testsupport::TempDir temp("session-test");
    const std::string& dir = temp.path();
    const std::string file = dir + "/tiny.json";
    std::ofstream(file) << R"({"entities": [{"name": "Lonely"}]})";
    TracedSession traced;
    SessionOptions options;
    options.scene = file;
    options.dataDir = dir + "/data";
    std::string error;
    ASSERT_TRUE(traced.session.open(options, traced.host("desktop"), error)) << error;
    ASSERT_TRUE(traced.session.loadFirstScene(error)) << error;
    ASSERT_FALSE(traced.traces.empty());
    // No step runs between loading and this check, so the scene record is still the last one
    // traced.
    EXPECT_EQ(traced.traces.back()["kind"], "scene");
    EXPECT_EQ(traced.traces.back()["name"], file);
    EXPECT_NE(traced.session.world().find("Lonely"), nullptr);
}

// Accepted text sets the named values and leaves the others at their start: "StackLevel=2" gives
// money 0 and a crowd of 4 + 2 = 6. An unknown key, a negative number, a missing number or an
// exponent makes open itself fail, before any scene is loaded.
TEST(GameSession, ProgressOptionIsTheSaveTheLevelStartsFrom) {
    struct Case {
        const char* text;
        bool ok;
        int money, stackLevel;
    };
    const Case cases[] = {
        {"money=300,StackLevel=3", true, 300, 3}, {"StackLevel=2", true, 0, 2},
        {"Stack=2", false, 0, 0},                 {"money=-5", false, 0, 0},
        {"money=", false, 0, 0},                  {"money=1e3", false, 0, 0},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so the progress of one can't show up in the next.
        const testsupport::TempDir temp("session-test");
        SessionOptions options;
        options.level = 2;
        options.dataDir = temp.file("data");
        options.progress = c.text;
        GameSession session;
        std::string error;
        ASSERT_EQ(session.open(options, HostSetup{}, error), c.ok) << c.text << ": " << error;
        if (!c.ok) {
            EXPECT_NE(error.find("--progress"), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(session.loadFirstScene(error)) << error;
        for (int i = 0; i < 3; ++i) session.step(1.0f / 60.0f);
        const nlohmann::json end = session.endSummary(3);
        // The fallback of -1 matches no expected value, so a summary lacking the field fails
        // instead of passing as 0.
        EXPECT_EQ(end.value("money", -1), c.money) << c.text;
        // Four members stand in advance; the crowd-size level adds its own.
        EXPECT_EQ(end.value("crowd", -1), 4 + c.stackLevel) << c.text;
    }
}

// The limits are tested from both sides: 16 and 16384 are accepted, 15 and 16385 are not. Text
// after the second number is refused too.
TEST(ScreenSize, ParsesWidthByHeightWithinLimits) {
    struct Case {
        const char* text;
        bool ok;
        int width, height;
    };
    const Case cases[] = {
        {"720x1280", true, 720, 1280}, {"16x16384", true, 16, 16384}, {"15x100", false, 0, 0},
        {"100x16385", false, 0, 0},    {"720", false, 0, 0},          {"720x", false, 0, 0},
        {"x720", false, 0, 0},         {"72ax100", false, 0, 0},      {"100x100x1", false, 0, 0},
    };
    for (const Case& c : cases) {
        // Refused text must leave both at zero. For "100x16385" that means the valid width of 100
        // is not handed out either.
        int width = 0, height = 0;
        EXPECT_EQ(parseScreenSize(c.text, width, height), c.ok) << c.text;
        EXPECT_EQ(width, c.width) << c.text;
        EXPECT_EQ(height, c.height) << c.text;
    }
}

}  // namespace
