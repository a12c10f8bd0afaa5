// A ladder level in the simulator from the first touch to the saved money: the crowd runs level 2 along
// its line, builds the column while the finger stays down, the block reached is scored, the level
// completes, and the claim control pays the block's money, which is saved and reported.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/TestWorld.h"

namespace {

using nlohmann::json;

std::string simBinary() {
    const char* bin = std::getenv("GAME_SIM_BIN");
    return bin ? bin : "";
}

std::vector<json> simulate(const json& input, double seconds) {
    const testsupport::TempDir scratch("ladder-test");
    const std::string& dir = scratch.path();
    std::ofstream(dir + "/input.json") << input.dump();
    const std::string command = "'" + simBinary() + "' --level 2 --seconds " + std::to_string(seconds) +
                                " --input " + dir + "/input.json --data-dir " + dir + "/data --trace " + dir +
                                "/trace.jsonl > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::vector<json> records;
    std::ifstream in(dir + "/trace.jsonl");
    std::string line;
    while (std::getline(in, line)) records.push_back(json::parse(line, nullptr, false));
    return records;
}

const json* first(const std::vector<json>& records, const std::string& kind, const std::string& type = "") {
    for (const json& r : records)
        if (r.value("kind", "") == kind && (type.empty() || r.value("type", "") == type)) return &r;
    return nullptr;
}

TEST(LadderLevel, FromTheFirstTouchToTheSavedMoney) {
    if (simBinary().empty()) GTEST_SKIP() << "GAME_SIM_BIN not set";
    // Level 2's line (track position z -> lane x), the finger held down to the end, then the claim.
    const double lanes[][2] = {{16, 1}, {26, -1}, {38.5, 0.35}, {47, -1}};
    json input = json::array({{{"t", 0.5}, {"touch", "began"}, {"x", 360}, {"y", 400}}});
    for (const auto& lane : lanes)
        input.push_back({{"t", 0.5 + lane[0] / 4.2}, {"touch", "moved"},
                         {"x", 360 + static_cast<int>(lane[1] * 240 + (lane[1] < 0 ? -0.5 : 0.5))}, {"y", 400}});
    input.push_back({{"t", 26.0}, {"touch", "ended"}});
    input.push_back({{"t", 26.5}, {"click", "ClaimButton"}});
    const std::vector<json> records = simulate(input, 30.0);
    ASSERT_FALSE(records.empty());

    const json* finish = first(records, "finish");
    const json* completed = first(records, "analytics", "level_completed");
    const json* paid = first(records, "transaction");
    ASSERT_NE(finish, nullptr) << "the crowd reaches the ladder";
    ASSERT_NE(completed, nullptr) << "the column is built and scored";
    ASSERT_NE(paid, nullptr) << "the claim pays";
    EXPECT_EQ(first(records, "analytics", "level_failed"), nullptr);
    EXPECT_GT(completed->value("t", 0.0), finish->value("t", 0.0) + 2.0) << "the grid, then the column";

    // The block reached: the last one the camera target logged.
    int reached = 0;
    for (const json& r : records) {
        if (r.value("t", 0.0) > paid->value("t", 0.0)) break;  // the claim leads on to the next level's ladder
        const std::string msg = r.value("kind", "") == "log" ? r.value("msg", "") : "";
        if (msg.rfind("Dummy collided :EndBlock", 0) == 0) reached = std::stoi(msg.substr(24));
    }
    const int members = finish->value("members", 0);
    EXPECT_EQ(reached, (members + 2) / 3) << "three members per block";
    EXPECT_EQ(paid->value("amount", -1), reached) << "earning level 1 on level 2";
    EXPECT_EQ(paid->value("finalAmount", -1), reached);
    EXPECT_EQ(records.back().value("kind", ""), "end");
    EXPECT_EQ(records.back().value("money", -1), reached) << "saved";
    bool nextLevel = false;
    for (const json& r : records)
        nextLevel = nextLevel || (r.value("type", "") == "level_started" && r.value("level", 0) == 3);
    EXPECT_TRUE(nextLevel) << "the claim leads on to level 3";
}

}  // namespace
