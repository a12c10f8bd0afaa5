// A run played in the window (under the test's virtual display, its frames as long as the display
// makes them) is kept as a record, and the simulator's replay of it ends exactly as the window did.
#include "app/common/RunRecorder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/TestWorld.h"

namespace {

using nlohmann::json;

std::vector<json> records(const std::string& file) {
    std::vector<json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line, nullptr, false));
    return out;
}

// What a run did, without what only its host knows (the device's identity in analytics records,
// the window's network set-up lines, per-frame diagnostics).
std::vector<json> play(const std::vector<json>& trace) {
    std::vector<json> out;
    for (json r : trace) {
        const std::string kind = r.value("kind", "");
        if (kind == "diag" || (kind == "log" && r.value("msg", "").rfind("publisher settings", 0) == 0)) continue;
        for (const char* field : {"installId", "sessionId", "platform"}) r.erase(field);
        out.push_back(r);
    }
    return out;
}

TEST(RunRecorder, AWindowRunReplaysInTheSimulatorToTheSameEnd) {
    const std::string desktop = testsupport::buildProgram("game_desktop"), sim = testsupport::buildProgram("game_sim");
    if (!std::getenv("DISPLAY") || desktop.empty()) GTEST_SKIP() << "no display or no game_desktop";
    testsupport::TempDir dir("run-recorder");
    // Level 3 along its line: gates, a ring, hazards.
    json input = json::array({{{"t", 0.5}, {"touch", "began"}, {"x", 360}, {"y", 400}}});
    for (const auto& [z, x] : std::vector<std::pair<double, int>>{{18.5, 120}, {26, 444}, {36, 600}, {46, 276}})
        input.push_back({{"t", 0.5 + z / 4.2}, {"touch", "moved"}, {"x", x}, {"y", 400}});
    input.push_back({{"t", 3.0}, {"key", "space"}});
    dir.write("input.json", input.dump());
    const std::string window = "'" + desktop + "' --level 3 --seconds 8 --input " + dir.file("input.json") +
                               " --data-dir " + dir.file("data") + " --record " + dir.file("run.json") + " --trace " +
                               dir.file("window.jsonl") + " 2> " + dir.file("window.err");
    ASSERT_EQ(std::system(window.c_str()), 0);
    // The replay's stores and input go into a folder of its own in the temp folder, which goes with the run.
    std::filesystem::create_directories(dir.file("tmp"));
    const std::string replay = "TMPDIR=" + dir.file("tmp") + " '" + sim + "' --replay " + dir.file("run.json") +
                               " --trace " + dir.file("replay.jsonl") + " 2>/dev/null";
    ASSERT_EQ(std::system(replay.c_str()), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("tmp"))) << "the replay's own folder is gone";

    const std::vector<json> played = records(dir.file("window.jsonl")), replayed = records(dir.file("replay.jsonl"));
    ASSERT_FALSE(played.empty());
    ASSERT_EQ(played.back().value("kind", ""), "end");
    EXPECT_EQ(replayed.back(), played.back()) << "frames, time, scene, entities, crowd and money";
    EXPECT_EQ(play(replayed), play(played)) << "and every step of the way";
    // The window runs for 8 s of wall time: at least a second of play, however slow the machine (a sanitized
    // build on a loaded machine draws fewer than 30 frames a second).
    EXPECT_GT(played.back().value("frames", 0), 60);

    // The same run is the data folder's last run.
    std::ifstream kept(dir.file("data") + "/" + RunRecorder::kLastRunFile), sent(dir.file("run.json"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), std::string(std::istreambuf_iterator<char>(sent), {}));
}

}  // namespace
