// Plays the seventeen levels from the boot scene in the simulator: every level loads cleanly and spawns
// its own template, level 1 is finished without steering, every level is finished along its intended
// line, steering hard into the hazards fails a level, level 4 shows its paint gates, turrets and
// colour-group doubling, and level 10 its clash zone. Every level but the arena's ends at the end-block
// ladder, whose column grows while a finger is down: the steering finger stays down to the end, and a
// run without steering puts a finger down again once every level's crowd has reached its ladder. The simulator runs of one test start
// together and are waited for, so the whole file takes about as long as its longest run.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "LevelLines.h"
#include "tests/support/TestWorld.h"

namespace {

using nlohmann::json;

constexpr int kLevels = 17;
constexpr int kArenaLevel = 4;  // the one level that ends in the arena
constexpr double kSeconds = 58.0;     // the arena of level 4 is fought out hands off by about 54 s
constexpr double kColumnTouch = 36.0;  // by now every crowd stands at its ladder: the finger builds the column
constexpr double kPlayStarts = 0.5;   // the touch that starts play
constexpr double kRunSpeed = 4.2;     // the crowd's standard forward speed, units per second
constexpr double kPixelsPerUnit = 240.0;  // a drag moves the leader 1/240 unit per pixel at 60 frames a second
constexpr int kScreenCentreX = 360;
constexpr int kTouchY = 400;

std::string simBinary() {
    const char* bin = std::getenv("GAME_SIM_BIN");
    return bin ? bin : "";
}

// Where the leader is steered: from track position z on (along the track) it runs at lane x (across).
struct Waypoint {
    double z;
    double x;
};

// The touches of one run: play starts with a touch at the screen's centre; with no waypoints the finger
// lifts at once (hands off) and comes down again, without moving, to build the ladder's column;
// otherwise it stays down and drags the leader to each lane as it gets there.
json touches(const std::vector<Waypoint>& line) {
    json input = json::array();
    input.push_back({{"t", kPlayStarts}, {"touch", "began"}, {"x", kScreenCentreX}, {"y", kTouchY}});
    if (line.empty()) {
        input.push_back({{"t", kPlayStarts + 0.1}, {"touch", "ended"}});
        input.push_back({{"t", kColumnTouch}, {"touch", "began"}, {"x", kScreenCentreX}, {"y", kTouchY}});
        input.push_back({{"t", kSeconds + 1.0}, {"touch", "ended"}});
        return input;
    }
    for (const Waypoint& w : line) {
        const int x = kScreenCentreX + static_cast<int>(w.x * kPixelsPerUnit + (w.x < 0 ? -0.5 : 0.5));
        input.push_back({{"t", kPlayStarts + w.z / kRunSpeed}, {"touch", "moved"}, {"x", x}, {"y", kTouchY}});
    }
    input.push_back({{"t", kSeconds + 1.0}, {"touch", "ended"}});
    return input;
}

// A finger held down and dragged at once to the screen's edge: the leader hugs that side of the track.
std::vector<Waypoint> hardTo(double side) { return {{0.5, side * kScreenCentreX / kPixelsPerUnit}}; }

// A level's intended line from the shared file the trace tool plays too.
std::vector<Waypoint> intendedLine(int level) {
    std::vector<Waypoint> line;
    for (const auto& [z, x] : level_lines::intendedLine(level)) line.push_back({z, x});
    return line;
}

struct LevelRun {
    int level = 0;
    std::vector<Waypoint> line;
    std::vector<json> records;

    bool has(const std::string& kind, const std::string& type = "") const { return first(kind, type) != nullptr; }
    const json* first(const std::string& kind, const std::string& type = "") const {
        for (const json& r : records)
            if (r.value("kind", "") == kind && (type.empty() || r.value("type", "") == type)) return &r;
        return nullptr;
    }
    bool completed() const { return has("analytics", "level_completed"); }
    bool failed() const { return has("analytics", "level_failed"); }
    int crowdAtEnd() const { return records.empty() ? -1 : records.back().value("crowd", -1); }
};

// Runs every simulation at once and reads back their traces.
void play(std::vector<LevelRun>& runs) {
    const testsupport::TempDir scratch("levels-test");
    const std::string& dir = scratch.path();
    std::string script;
    for (size_t i = 0; i < runs.size(); ++i) {
        const std::string stem = dir + "/run" + std::to_string(i);
        std::ofstream(stem + ".input.json") << touches(runs[i].line).dump();
        script += "'" + simBinary() + "' --level " + std::to_string(runs[i].level) + " --seconds " +
                  std::to_string(kSeconds) + " --input " + stem + ".input.json --data-dir " + stem + ".data --trace " +
                  stem + ".jsonl > /dev/null 2>&1 &\n";
    }
    script += "wait\n";
    std::ofstream(dir + "/runs.sh") << script;
    const int status = std::system(("sh " + dir + "/runs.sh").c_str());
    ASSERT_TRUE(WIFEXITED(status)) << script;
    for (size_t i = 0; i < runs.size(); ++i) {
        std::ifstream in(dir + "/run" + std::to_string(i) + ".jsonl");
        std::string line;
        while (std::getline(in, line)) {
            json record = json::parse(line, nullptr, false);
            if (record.is_discarded()) ADD_FAILURE() << "level " << runs[i].level << ": a trace line is not JSON";
            else runs[i].records.push_back(record);
        }
        if (runs[i].records.empty() || runs[i].records.back().value("kind", "") != "end")
            ADD_FAILURE() << "level " << runs[i].level << ": the simulator did not run to its end";
    }
}

class LevelRuns : public ::testing::Test {
protected:
    void SetUp() override {
        if (simBinary().empty()) GTEST_SKIP() << "GAME_SIM_BIN not set";
    }
};

TEST_F(LevelRuns, EveryLevelLoadsCleanlySpawnsItsOwnTemplateAndComesToAnEnd) {
    std::vector<LevelRun> runs;
    for (int level = 1; level <= kLevels; ++level) runs.push_back({level, {}, {}});
    play(runs);
    for (const LevelRun& run : runs) {
        SCOPED_TRACE("level " + std::to_string(run.level));
        for (const json& r : run.records) {
            if (r.value("kind", "") != "log") continue;
            const std::string msg = r.value("msg", "");
            for (const char* word : {"unknown", "missing", "dangling"})
                EXPECT_EQ(msg.find(word), std::string::npos) << "a load problem: " << msg;
        }
        bool spawned = false;
        for (const json& r : run.records)
            spawned = spawned || (r.value("kind", "") == "level" && r.value("op", "") == "spawn" &&
                                  r.value("template", "") == "LevelData/Level" + std::to_string(run.level) &&
                                  r.value("spawned", false));
        EXPECT_TRUE(spawned);
        const json* started = run.first("analytics", "level_started");
        ASSERT_NE(started, nullptr);
        EXPECT_EQ(started->value("level", 0), run.level);
        // Without steering the crowd either crosses the finish line or is wiped out on the way.
        EXPECT_NE(run.completed(), run.failed()) << "exactly one ending";
    }
}

TEST_F(LevelRuns, LevelOneIsFinishedWithoutSteering) {
    std::vector<LevelRun> runs{{1, {}, {}}};
    play(runs);
    const LevelRun& run = runs.front();
    const json* crossed = run.first("finish");
    const json* completed = run.first("analytics", "level_completed");
    ASSERT_NE(crossed, nullptr) << "the crowd reaches the finish line";
    ASSERT_NE(completed, nullptr);
    EXPECT_FALSE(run.failed());
    EXPECT_GE(completed->value("t", 0.0), kColumnTouch) << "the column waits for the finger";
    EXPECT_GT(crossed->value("members", 0), 5) << "the gates added members and the spinner took none";
    EXPECT_EQ(run.crowdAtEnd(), crossed->value("members", 0));
}

TEST_F(LevelRuns, EveryLevelIsFinishedAlongItsIntendedLine) {
    // The lanes a player takes through each level (a layout change means checking its line again).
    std::vector<LevelRun> runs;
    for (int level = 1; level <= kLevels; ++level) runs.push_back({level, intendedLine(level), {}});
    ASSERT_EQ(static_cast<int>(runs.size()), kLevels);
    play(runs);
    for (const LevelRun& run : runs) {
        SCOPED_TRACE("level " + std::to_string(run.level));
        if (run.level == kArenaLevel) {
            const json* won = run.first("fight");
            ASSERT_NE(won, nullptr) << "the crowd reaches the arena and fights";
            bool victory = false;
            for (const json& r : run.records) victory = victory || (r.value("kind", "") == "fight" && r.value("op", "") == "won");
            EXPECT_TRUE(victory);
        } else {
            EXPECT_TRUE(run.has("finish")) << "the crowd reaches the finish line";
            EXPECT_GT(run.crowdAtEnd(), 0) << "with members left";
        }
        EXPECT_TRUE(run.completed());
        EXPECT_FALSE(run.failed());
    }
}

TEST_F(LevelRuns, LevelFourRecoloursShootsAndDoubles) {
    // Level 4 ends with two paint gates (yellow, then blue), a two-area colour group (red left, blue
    // right) and the arena. Along its line the crowd takes the blue lane; steered left instead, it runs
    // through the red area.
    const std::vector<Waypoint> blueLane = intendedLine(4);
    ASSERT_GE(blueLane.size(), 3u);
    std::vector<Waypoint> redLane(blueLane.begin(), blueLane.end() - 2);
    redLane.back().x = -1.2;
    std::vector<LevelRun> runs{{4, blueLane, {}}, {4, redLane, {}}};
    play(runs);
    for (const LevelRun& run : runs) {
        SCOPED_TRACE(&run == &runs[0] ? "blue lane" : "red lane");
        std::vector<int> patterns;
        for (const json& r : run.records)
            if (r.value("kind", "") == "colour") patterns.push_back(r.value("pattern", 0));
        EXPECT_EQ(patterns, (std::vector<int>{4, 2})) << "yellow (checks), then blue (dots)";
    }

    const LevelRun& right = runs[0];
    EXPECT_FALSE(right.has("kill")) << "nobody in the other colour's area";
    const json* exit = right.first("colourexit");
    ASSERT_NE(exit, nullptr);
    EXPECT_TRUE(exit->value("right", false));
    const int reward = exit->value("reward", 0);
    EXPECT_GT(reward, 5);
    EXPECT_EQ(exit->value("crowd", 0), 2 * reward) << "the crowd doubled";
    // The whole doubled crowd files into the arena's true area and wins the fight.
    const json* fight = right.first("fight");
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(fight->value("stackmen", 0), exit->value("crowd", 0));
    EXPECT_TRUE(right.completed());

    const LevelRun& wrong = runs[1];
    int kills = 0;
    for (const json& r : wrong.records) {
        if (r.value("kind", "") != "kill") continue;
        ++kills;
        EXPECT_EQ(r.value("shots", 0), 2) << "both turrets of the section fire";
    }
    EXPECT_GT(kills, 5);
    EXPECT_FALSE(wrong.has("colourexit", "") && wrong.first("colourexit")->value("reward", 0) > 0);
    EXPECT_TRUE(wrong.failed());
    const json* areaEvent = wrong.first("analytics", "color_area_two");
    ASSERT_NE(areaEvent, nullptr) << "the failure names the colour area";
    EXPECT_EQ(areaEvent->value("level", 0), 4);
}

TEST_F(LevelRuns, LevelTenClashesOneMemberForOneEnemy) {
    // Level 10 ends with a clash zone of five enemies, then a bus and its ladder.
    std::vector<LevelRun> runs{{10, intendedLine(10), {}}};
    play(runs);
    const LevelRun& run = runs.front();
    const json* enter = run.first("horde");
    ASSERT_NE(enter, nullptr);
    EXPECT_EQ(enter->value("op", ""), "enter");
    EXPECT_EQ(enter->value("enemies", 0), 5);
    const json* end = nullptr;
    for (const json& r : run.records)
        if (r.value("kind", "") == "horde" && r.value("op", "") == "end") end = &r;
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->value("crowd", 0), enter->value("crowd", 0) - 5) << "one member for one enemy";
    const json* crossed = run.first("finish");
    ASSERT_NE(crossed, nullptr) << "the crowd left by the clash runs on to the ladder";
    EXPECT_GE(crossed->value("members", 0), end->value("crowd", 0)) << "the bus behind the clash only adds";
    EXPECT_TRUE(run.completed());
}

TEST_F(LevelRuns, SteeringHardIntoTheHazardsFailsALevel) {
    // Level 5 hugging the right: the spinner on that side and the hammers wipe the crowd out;
    // level 12 hugging the left: the hammer and the enemy crowd on that side do.
    std::vector<LevelRun> runs{{5, hardTo(1), {}}, {12, hardTo(-1), {}}};
    play(runs);
    for (const LevelRun& run : runs) {
        SCOPED_TRACE("level " + std::to_string(run.level));
        EXPECT_TRUE(run.failed());
        EXPECT_FALSE(run.completed());
        EXPECT_FALSE(run.has("finish"));
        EXPECT_EQ(run.crowdAtEnd(), 0);
    }
}

}  // namespace
