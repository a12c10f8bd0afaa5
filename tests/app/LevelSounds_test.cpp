// The game's sounds in the simulator's trace: level 3 played hands off passes an adding gate, loses
// two members at a removing ring, loses more on its hazards and wins at the ladder.
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/TestWorld.h"

namespace {

using nlohmann::json;

// An unset variable must not reach std::string as a null pointer, which is undefined, so a
// fallback is returned; the test skips when the result is empty, before any command is built from
// it.
std::string simBinary() {
    const char* bin = std::getenv("GAME_SIM_BIN");
    return bin ? bin : "";
}

// The finger lifts 0.1 s after it starts play, so the crowd runs unsteered. The touch at 36 s is
// never lifted and holds until the run stops at 46 s.
std::vector<json> playLevel3(const testsupport::TempDir& dir) {
    const json input = json::array({{{"t", 0.5}, {"touch", "began"}, {"x", 360}, {"y", 400}},
                                    {{"t", 0.6}, {"touch", "ended"}},
                                    {{"t", 36.0}, {"touch", "began"}, {"x", 360}, {"y", 400}}});
    dir.write("input.json", input.dump());
    const std::string command = "'" + simBinary() + "' --level 3 --seconds 46 --input " + dir.file("input.json") +
                                " --data-dir " + dir.file("data") + " --trace " + dir.file("trace.jsonl") +
                                " > /dev/null 2>&1";
    // The call blocks until the simulator exits, so the trace is finished before it is opened
    // below.
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::vector<json> records;
    std::ifstream in(dir.file("trace.jsonl"));
    for (std::string line; std::getline(in, line);) records.push_back(json::parse(line, nullptr, false));
    return records;
}

TEST(LevelSounds, GatesDeathsAndTheWinSoundOncePerFrame) {
    if (simBinary().empty()) GTEST_SKIP() << "GAME_SIM_BIN not set";
    testsupport::TempDir dir("level-sounds");
    const std::vector<json> records = playLevel3(dir);
    ASSERT_FALSE(records.empty());

    // Effects by frame, in trace order.
    std::map<long, std::vector<std::string>> sounds;
    // A sound record without a frame number would be filed under -1, the key that the check near
    // the end expects to be absent.
    for (const json& r : records)
        if (r.value("kind", "") == "sound") sounds[r.value("frame", -1L)].push_back(r.value("effect", ""));
    // Looking up a frame that had no sounds adds an empty list for it, so the count is 0 and an
    // expected effect is reported as missing. The lists added this way change nothing in the later
    // loops.
    auto count = [&](long frame, const std::string& effect) {
        int n = 0;
        for (const std::string& e : sounds[frame]) n += e == effect;
        return n;
    };

    int adding = 0, removing = 0, wins = 0, deathFrames = 0;
    for (const json& r : records) {
        const long frame = r.value("frame", -1L);
        if (r.value("kind", "") == "gate") {
            const std::string text = r.value("text", "");
            SCOPED_TRACE(r.dump());
            EXPECT_EQ(count(frame, "chime"), 1) << "every gate and ring chimes once";
            // The text is a sign followed by a number: "-2" gives 2 here and is counted as
            // removing below. An amount of 1 still needs its chime, but is not held to the pop or
            // hit rule.
            const int amount = std::stoi(text.substr(1));
            if (text[0] == '+' && amount >= 2) {
                ++adding;
                EXPECT_EQ(count(frame, "pop"), 1) << "several members join with one pop";
            }
            if (text[0] == '-' && amount >= 2) {
                ++removing;
                EXPECT_EQ(count(frame, "hit"), 1) << "several members die with one hit";
            }
        }
        if (r.value("kind", "") == "analytics" && r.value("type", "") == "level_completed") {
            ++wins;
            EXPECT_EQ(count(frame, "success"), 1) << "the win sounds as it is reported";
        }
    }
    for (auto& [frame, effects] : sounds) {
        // Counts frames with a hit, not the hits themselves. Frames of removing gates are
        // included, so with one such gate the minimum of 3 needs two more frames from elsewhere.
        deathFrames += count(frame, "hit") > 0;
        for (const char* effect : {"pop", "hit", "chime", "success", "failure"})
            EXPECT_LE(count(frame, effect), 1) << effect << " twice in frame " << frame;
    }
    EXPECT_GE(adding, 1);
    EXPECT_GE(removing, 1);
    EXPECT_GE(deathFrames, 3) << "the hazards take members too";
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(sounds.count(-1), 0u);
    for (auto& [frame, effects] : sounds)
        for (const std::string& e : effects) EXPECT_NE(e, "failure") << "a won level never sounds the failure";
}

}  // namespace
