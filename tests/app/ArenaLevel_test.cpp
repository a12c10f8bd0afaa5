// Arena levels in the simulator. The arena track alone up to the fight start: the crowd passes the
// slow-down line (the AI crowd walks into its areas), files into the player's true area with the finger
// held down, the false areas close, and the fight starts one second after the true area closed. Then
// level 4 played through touches from the first one to the next level's load: the fight won and paid,
// the level-end screen's next button, the lucky wheel claimed for a watched video, and on level 5 the
// ladder's claim, which leads on through the interstitial the pacing now allows.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "LevelLines.h"
#include "tests/support/TestWorld.h"

namespace {

using nlohmann::json;

std::string simBinary() {
    const char* bin = std::getenv("GAME_SIM_BIN");
    return bin ? bin : "";
}

TEST(ArenaLevel, FromTheFirstTouchToTheFightStart) {
    if (simBinary().empty()) GTEST_SKIP() << "GAME_SIM_BIN not set";
    const testsupport::TempDir scratch("arena-test");
    const std::string& dir = scratch.path();
    // Steered at once into the lane of the player's true area (x = -0.65), the finger held to the end.
    const json input = json::array({{{"t", 0.5}, {"touch", "began"}, {"x", 360}, {"y", 400}},
                                    {{"t", 0.6}, {"touch", "moved"}, {"x", 360 - 156}, {"y", 400}},
                                    {{"t", 30.0}, {"touch", "ended"}}});
    std::ofstream(dir + "/input.json") << input.dump();
    const std::string command = "'" + simBinary() + "' --level 3 --template Templates/Tracks/ArenaTrack --seconds 20 --input " +
                                dir + "/input.json --data-dir " + dir + "/data --trace " + dir + "/trace.jsonl > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<json> records;
    std::ifstream in(dir + "/trace.jsonl");
    for (std::string line; std::getline(in, line);) records.push_back(json::parse(line, nullptr, false));
    ASSERT_FALSE(records.empty());

    double falseClosed = -1, trueClosed = -1, fight = -1;
    for (const json& r : records) {
        const std::string msg = r.value("kind", "") == "log" ? r.value("msg", "") : "";
        if (msg == "close false area - in if" && falseClosed < 0) falseClosed = r.value("t", 0.0);
        if (msg == "close TRUE area - in if" && trueClosed < 0) trueClosed = r.value("t", 0.0);
        if (r.value("kind", "") == "fight" && fight < 0) fight = r.value("t", 0.0);
        if (fight < 0) {
            EXPECT_NE(r.value("type", ""), "level_failed");
        }
    }
    ASSERT_GT(falseClosed, 0) << "the crowd filed in and the false areas closed";
    ASSERT_GT(trueClosed, 0) << "a member survived in the true area";
    ASSERT_GT(fight, 0);
    EXPECT_NEAR(trueClosed - falseClosed, 2.0, 0.05) << "verdicts at t = 4 s, false areas at t = 2 s";
    EXPECT_NEAR(fight - trueClosed, 1.0, 0.05);
    EXPECT_EQ(records.back().value("kind", ""), "end");
    EXPECT_EQ(records.back().value("money", -1), 0) << "five members against fifteen: the fight is lost";
}

// The touches of a level's line starting at `t0` (its track positions z reached at 4.2 units a second).
void addLine(json& input, double t0, const std::vector<std::pair<double, double>>& line) {
    for (const auto& [z, x] : line)
        input.push_back({{"t", t0 + 0.5 + z / 4.2}, {"touch", "moved"}, {"x", 360 + static_cast<int>(std::lround(x * 240))}, {"y", 400}});
}
void tap(json& input, double t, int x, int y) {
    input.push_back({{"t", t}, {"touch", "began"}, {"x", x}, {"y", y}});
    input.push_back({{"t", t + 0.1}, {"touch", "ended"}});
}

TEST(ArenaLevel, LevelFourFromTheFirstTouchToTheNextLevelsLoad) {
    if (simBinary().empty()) GTEST_SKIP() << "GAME_SIM_BIN not set";
    const testsupport::TempDir scratch("arena-level");
    const std::string& dir = scratch.path();
    json input = json::array({{{"t", 0.5}, {"touch", "began"}, {"x", 360}, {"y", 400}}});
    // Level 4's line; after the colour section hard left, then a little back into the true area.
    addLine(input, 0.0, level_lines::intendedLine(4));
    input.push_back({{"t", 48.5}, {"touch", "ended"}});
    tap(input, 49.0, 360, 340);  // the level-end screen's next button
    tap(input, 49.6, 360, 460);  // the wheel's claim
    input.push_back({{"t", 50.5}, {"ad", "finished"}});
    // Level 5 (loaded at about 50.5 s): its line, the finger held for the column, then the ladder's claim
    // more than 30 s after the watched video reset the interstitial timer.
    input.push_back({{"t", 51.5}, {"touch", "began"}, {"x", 360}, {"y", 400}});
    addLine(input, 51.0, level_lines::intendedLine(5));
    input.push_back({{"t", 77.0}, {"touch", "ended"}});
    tap(input, 82.0, 360, 620);
    std::sort(input.begin(), input.end(), [](const json& a, const json& b) { return a["t"] < b["t"]; });
    std::ofstream(dir + "/input.json") << input.dump();
    const std::string command = "'" + simBinary() + "' --level 4 --seconds 85 --input " + dir + "/input.json --data-dir " +
                                dir + "/data --trace " + dir + "/trace.jsonl > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<json> records;
    std::ifstream in(dir + "/trace.jsonl");
    for (std::string line; std::getline(in, line);) records.push_back(json::parse(line, nullptr, false));
    ASSERT_FALSE(records.empty());

    auto find = [&records](const std::string& kind, const std::string& key, const json& value, int level) -> const json* {
        for (const json& r : records)
            if (r.value("kind", "") == kind && r.contains(key) && r[key] == value && (level == 0 || r.value("level", 0) == level))
                return &r;
        return nullptr;
    };
    const json* won = find("fight", "op", "won", 0);
    ASSERT_NE(won, nullptr) << "the doubled crowd against sixteen";
    const int survivors = won->value("stackmen", 0);
    std::vector<const json*> paid;
    for (const json& r : records)
        if (r.value("kind", "") == "transaction") paid.push_back(&r);
    ASSERT_EQ(paid.size(), 3u) << "the fight, the wheel, the ladder";
    EXPECT_EQ(paid[0]->value("amount", 0), survivors + 50) << "survivors x earning level 1 + 50";
    const json* claimed = find("analytics", "type", "lucky_wheel_claimed", 4);
    ASSERT_NE(claimed, nullptr);
    const int offer = paid[1]->value("amount", 0);
    EXPECT_EQ(offer % (survivors + 50), 0) << "a multiple of the fight's money";
    EXPECT_EQ(claimed->value("params", json()), json::parse("[[\"rw_earned_money\", " + std::to_string(offer) + "]]"));
    ASSERT_NE(find("ad", "op", "showRewardedVideo", 0), nullptr);
    EXPECT_EQ(find("analytics", "type", "interstitial_showed", 4), nullptr) << "the claim's path shows none";
    ASSERT_NE(find("analytics", "type", "level_completed", 4), nullptr);
    ASSERT_NE(find("analytics", "type", "level_started", 5), nullptr);
    ASSERT_NE(find("analytics", "type", "level_completed", 5), nullptr);
    const json* interstitial = find("analytics", "type", "interstitial_showed", 5);
    ASSERT_NE(interstitial, nullptr) << "more than 30 s after the video, on a level from 2 on";
    ASSERT_NE(find("ad", "op", "showInterstitial", 0), nullptr);
    const json* next = find("analytics", "type", "level_started", 6);
    ASSERT_NE(next, nullptr);
    EXPECT_NEAR(next->value("t", 0.0) - interstitial->value("t", 0.0), 0.3, 0.05);
    EXPECT_EQ(records.back().value("money", -1), paid[2]->value("finalAmount", -2));
    EXPECT_EQ(records.back().value("money", -1), paid[0]->value("amount", 0) + offer + paid[2]->value("amount", 0));
}

}  // namespace
