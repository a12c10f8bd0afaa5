// An arena level in the simulator up to the fight start: the crowd passes the slow-down line (the AI
// crowd walks into its areas), files into the player's true area with the finger held down, the false
// areas close, and the fight starts one second after the true area closed. The end record carries the
// saved money, which the arena has not changed yet.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

std::string simBinary() {
    const char* bin = std::getenv("GAME_SIM_BIN");
    return bin ? bin : "";
}

TEST(ArenaLevel, FromTheFirstTouchToTheFightStart) {
    if (simBinary().empty()) GTEST_SKIP() << "GAME_SIM_BIN not set";
    char pattern[] = "/tmp/arena-test-XXXXXX";
    const std::string dir = ::mkdtemp(pattern) ? pattern : "/tmp";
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
        EXPECT_NE(r.value("type", ""), "level_failed");
    }
    ASSERT_GT(falseClosed, 0) << "the crowd filed in and the false areas closed";
    ASSERT_GT(trueClosed, 0) << "a member survived in the true area";
    ASSERT_GT(fight, 0);
    EXPECT_NEAR(trueClosed - falseClosed, 2.0, 0.05) << "verdicts at t = 4 s, false areas at t = 2 s";
    EXPECT_NEAR(fight - trueClosed, 1.0, 0.05);
    EXPECT_EQ(records.back().value("kind", ""), "end");
    EXPECT_EQ(records.back().value("money", -1), 0);
}

}  // namespace
