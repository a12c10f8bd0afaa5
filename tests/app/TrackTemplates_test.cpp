// Plays the count-gate level templates in the simulator with a scripted drag and checks the crowd
// that reaches the finish against the gates the drag took the crowd through.
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/TestWorld.h"

namespace {

std::string simBinary() {
    const char* bin = std::getenv("GAME_SIM_BIN");
    return bin ? bin : "";
}

// A fresh install's crowd: the four stackmen placed in advance plus the saved crowd-size level (1).
constexpr int kStartCrowd = 5;

struct Drag {
    double t;
    int x;  // screen x the finger is moved to (the leader moves 1/240 of a track unit per pixel at 60 fps)
};

struct Shown {
    std::string gate;
    std::string text;
};

struct TrackRun {
    const char* name;
    std::string levelTemplate;
    std::vector<Drag> drags;
    std::vector<Shown> gates;  // what the gates on the path show, in order
    int stackGroups;           // members the stack groups on the path add (the group of another colour kills one)
    bool bus;                  // the track ends with the bus, which every member boards
};
std::ostream& operator<<(std::ostream& os, const TrackRun& r) { return os << r.name; }

// "+4" -> 4, "-5" -> -5.
int amountOf(const std::string& text) { return std::stoi(text); }

class TrackTemplates : public ::testing::TestWithParam<TrackRun> {
protected:
    void SetUp() override {
        if (simBinary().empty()) GTEST_SKIP() << "GAME_SIM_BIN not set";
    }

    // Runs the simulator on the level template with the drag and returns the trace records.
    std::vector<nlohmann::json> play(const TrackRun& run) {
        const testsupport::TempDir scratch("track-templates");
        const std::string& dir = scratch.path();
        nlohmann::json input = nlohmann::json::array();
        input.push_back({{"t", 0.5}, {"touch", "began"}, {"x", 360}, {"y", 600}});
        for (const Drag& d : run.drags) input.push_back({{"t", d.t}, {"touch", "moved"}, {"x", d.x}, {"y", 600}});
        input.push_back({{"t", 18.5}, {"touch", "ended"}});
        std::ofstream(dir + "/input.json") << input.dump();
        const std::string trace = dir + "/trace.jsonl";
        const std::string cmd = "'" + simBinary() + "' --template " + run.levelTemplate + " --input " + dir +
                                "/input.json --seconds 19 --data-dir " + dir + "/data --trace " + trace +
                                " > /dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
        std::vector<nlohmann::json> records;
        std::ifstream in(trace);
        std::string line;
        while (std::getline(in, line)) records.push_back(nlohmann::json::parse(line, nullptr, false));
        return records;
    }
};

TEST_P(TrackTemplates, CrowdAtTheFinishIsWhatTheGatesPassedPredict) {
    const TrackRun run = GetParam();
    const std::vector<nlohmann::json> records = play(run);
    ASSERT_FALSE(records.empty());
    ASSERT_EQ(records.back().value("kind", ""), "end");

    std::vector<std::pair<std::string, std::string>> shown;
    std::vector<std::string> busLabels;
    for (const nlohmann::json& r : records) {
        ASSERT_FALSE(r.is_discarded()) << "a trace line is not JSON";
        const std::string kind = r.value("kind", "");
        if (kind == "gate") shown.emplace_back(r.value("gate", ""), r.value("text", ""));
        if (kind == "bus") busLabels.push_back(r.value("text", ""));
        if (kind == "log") {
            // Load problems are logged naming their file: the level must load cleanly.
            EXPECT_EQ(r.value("msg", "").find(".json:"), std::string::npos) << r.value("msg", "");
        }
    }
    std::vector<std::pair<std::string, std::string>> expected;
    int predicted = kStartCrowd + run.stackGroups;
    for (const Shown& g : run.gates) {
        expected.emplace_back(g.gate, g.text);
        predicted += amountOf(g.text);
    }
    EXPECT_EQ(shown, expected) << "each gate on the path shows its feedback text once";
    ASSERT_TRUE(records.back().contains("crowd"));
    EXPECT_EQ(records.back()["crowd"], predicted);
    if (run.bus) {
        ASSERT_EQ(static_cast<int>(busLabels.size()), predicted) << "every member boards the bus";
        EXPECT_EQ(busLabels.back(), std::to_string(predicted) + "X");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, TrackTemplates,
    ::testing::Values(
        // Left through the adding gate, right through the adding ring, left into the stack group of
        // the crowd's colour, left through the removing gate, then the bus.
        TrackRun{"GatesLeftRightLeft", "Templates/Tracks/GatesTrack",
                 {{1.0, 204}, {3.5, 516}, {6.5, 204}, {12.5, 360}},
                 {{"GateA1", "+4"}, {"RingB2", "+3"}, {"GateD1", "-5"}},
                 3, true},
        // The right-hand side all the way: the removing gate, the adding ring, the stack group of the
        // other colour (its first toucher dies) and the adding gate, then the bus.
        TrackRun{"GatesRightSide", "Templates/Tracks/GatesTrack",
                 {{1.0, 516}, {12.5, 360}},
                 {{"GateA2", "-3"}, {"RingB2", "+3"}, {"GateD2", "+2"}},
                 -1, true},
        // Gates and rings between hazards, each hazard passed in the lane it leaves free.
        TrackRun{"HazardsDodged", "Templates/Tracks/HazardsTrack",
                 {{1.0, 204}, {3.3, 588}, {7.2, 516}, {8.8, 204}, {12.9, 588}},
                 {{"GateA1", "+3"}, {"RingD2", "+4"}, {"GateF1", "-4"}},
                 0, false}),
    [](const ::testing::TestParamInfo<TrackRun>& info) { return std::string(info.param.name); });

}  // namespace
