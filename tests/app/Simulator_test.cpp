/*
 * Runs the simulator named by GAME_SIM_BIN as a child process and checks what its caller can see:
 * exit codes, trace files, error text and the folders it leaves behind. A test takes paths from
 * the fixture, builds a shell command, waits for it to finish and then reads the trace back as one
 * JSON record per line. Paths are numbered within a scratch folder, so runs do not meet each
 * other's stores unless a test passes the same path twice. The last test also starts game_desktop
 * from the simulator's folder when there is a display.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/TestWorld.h"

namespace {

std::string simBinary() {
    const char* bin = std::getenv("GAME_SIM_BIN");
    return bin ? bin : "";
}

// Binary mode keeps the bytes exactly as written, for the comparisons below. A file that cannot be
// opened reads as empty instead of failing here.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the simulator with the arguments; returns its exit code.
int runSim(const std::string& args) {
    std::string cmd = "'" + simBinary() + "' " + args + " > /dev/null 2>&1";
    int status = std::system(cmd.c_str());
    // -1 stands for a command that did not exit normally; it cannot be mistaken for a real exit
    // code, which lies between 0 and 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Parsing is strict: a line that is not JSON throws and so fails the calling test. Empty text
// gives no records, so callers that loop over the result check for that first where it matters.
std::vector<nlohmann::json> lines(const std::string& text) {
    std::vector<nlohmann::json> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
    return out;
}

class Simulator : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, so the tests need no check of their own.
    void SetUp() override {
        if (simBinary().empty()) GTEST_SKIP() << "GAME_SIM_BIN not set";
    }
    // A new path in the test's scratch folder at every call, so that each run gets fresh folders.
    std::string tempPath(const std::string& stem) { return scratch_.file(std::to_string(++paths_) + "-" + stem); }

private:
    // GoogleTest builds a new fixture object for each test, so the folder and the counter below
    // start afresh every time.
    testsupport::TempDir scratch_{"simtest"};
    int paths_ = 0;
};

TEST_F(Simulator, SameArgumentsGiveIdenticalTraces) {
    std::string input = tempPath("input.json");
    std::ofstream(input) << R"([{"t":0.2,"touch":"began","x":360,"y":600},
                                {"t":0.3,"touch":"moved","x":420,"y":600},
                                {"t":0.5,"touch":"moved","x":300,"y":600},
                                {"t":0.7,"touch":"ended"},
                                {"t":0.8,"key":"space"}])";
    std::string a = tempPath("a.jsonl"), b = tempPath("b.jsonl");
    // Fresh data directories each time: a fresh install must behave the same.
    ASSERT_EQ(runSim("--seconds 3 --seed 7 --input " + input + " --trace " + a + " --data-dir " + tempPath("d1")), 0);
    // Differs from the first run only in its trace and data paths, so neither those paths nor the
    // real time may find their way into the trace.
    ASSERT_EQ(runSim("--seconds 3 --seed 7 --input " + input + " --trace " + b + " --data-dir " + tempPath("d2")), 0);
    std::string ta = readFile(a), tb = readFile(b);
    // Two missing traces would both read as empty and compare equal, so this has to come before
    // the comparison.
    ASSERT_FALSE(ta.empty());
    EXPECT_EQ(ta, tb);
}

TEST_F(Simulator, TraceIsJsonLinesEndingWithSummary) {
    std::string out = tempPath("t.jsonl");
    ASSERT_EQ(runSim("--seconds 1 --fps 30 --trace " + out), 0);
    auto recs = lines(readFile(out));
    ASSERT_FALSE(recs.empty());
    for (const auto& r : recs) {
        EXPECT_TRUE(r.contains("t") && r.contains("frame") && r.contains("kind")) << r.dump();
    }
    EXPECT_EQ(recs.front()["kind"], "scene");
    EXPECT_EQ(recs.back()["kind"], "end");
    // One second at 30 frames a second gives 30 frames.
    EXPECT_EQ(recs.back()["frames"], 30);
}

TEST_F(Simulator, PerFrameDiagnosticsAreTracedOnlyWhenAskedFor) {
    std::string input = tempPath("drag.json");
    std::ofstream(input) << R"([{"t":0.2,"touch":"began","x":360,"y":600},
                                {"t":0.3,"touch":"moved","x":420,"y":600},
                                {"t":0.4,"touch":"moved","x":380,"y":600},
                                {"t":0.6,"touch":"ended"}])";
    // Both passes use the same input and a fresh data folder, which leaves the flag as the only
    // difference between them.
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "--trace-diag" : "plain");
        std::string out = tempPath("diag.jsonl");
        ASSERT_EQ(runSim(std::string("--level 1 --seconds 1 --input ") + input + " --trace " + out + " --data-dir " +
                         tempPath("fresh") + (asked ? " --trace-diag" : "")),
                  0);
        int moved = 0, movedLogs = 0;
        for (const auto& r : lines(readFile(out))) {
            moved += r["kind"] == "diag" && r.value("msg", "") == "moved";
            movedLogs += r["kind"] == "log" && r.value("msg", "") == "moved";
        }
        // The moved message may appear only as a diag record, never as an ordinary log line, with
        // or without the flag.
        EXPECT_EQ(movedLogs, 0);
        EXPECT_EQ(moved > 0, asked) << moved << " diag lines";
    }
}

TEST_F(Simulator, BadArgumentsAndFilesFailClearly) {
    std::string bad = tempPath("bad.json");
    std::ofstream(bad) << "[{\"t\":";
    EXPECT_EQ(runSim("--input " + bad), 2);
    EXPECT_EQ(runSim("--input /nonexistent/input.json"), 2);
    EXPECT_EQ(runSim("--screen 12by34"), 2);
    EXPECT_EQ(runSim("--scene NoSuchScene"), 2);
    // Only a nonzero exit is required here, while the cases above fix the code at 2.
    EXPECT_NE(runSim("--fps 0"), 0);
}

// A run without --data-dir plays on a fresh folder it makes in the temp folder and removes at its end;
// a given folder keeps the stores. With nowhere to make a fresh folder the run stops with a reason,
// and never plays on a folder of the working directory, which could hold a real install.
TEST_F(Simulator, AFreshDataFolderGoesWithTheRunAndAGivenOneStays) {
    // Only the first two folders are created here. The given one is left for the simulator to
    // make, and the check after the loop finds it filled.
    const std::string temp = tempPath("tmp"), work = tempPath("work"), given = tempPath("given");
    std::filesystem::create_directories(temp);
    std::filesystem::create_directories(work);
    struct Case {
        const char* what;
        std::string tempFolder;
        std::string dataDir;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"fresh", temp, "", 0, ""},
        {"given", temp, given, 0, ""},
        {"no temp folder", tempPath("missing"), "", 2, "--data-dir"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string err = tempPath("err.txt");
        // The cd makes any file written by relative path land in the work folder, and it means
        // GAME_SIM_BIN has to be an absolute path. TMPDIR is set for the simulator alone. The
        // error file lies outside both watched folders, so it does not upset the emptiness checks.
        const std::string command = "cd '" + work + "' && TMPDIR='" + c.tempFolder + "' '" + simBinary() +
                                    "' --level 1 --seconds 1" + (c.dataDir.empty() ? "" : " --data-dir " + c.dataDir) +
                                    " > /dev/null 2> '" + err + "'";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exitCode) << "exit status " << status;
        EXPECT_NE(readFile(err).find(c.message), std::string::npos) << readFile(err);
        EXPECT_TRUE(std::filesystem::is_empty(temp)) << "the fresh folder is gone";
        EXPECT_TRUE(std::filesystem::is_empty(work)) << "nothing is written where the run started";
    }
    EXPECT_FALSE(std::filesystem::is_empty(given)) << "the given folder keeps the stores";
}

// Finds the first trace record of a kind whose fields match.
const nlohmann::json* findRecord(const std::vector<nlohmann::json>& recs, const nlohmann::json& match) {
    for (const auto& r : recs) {
        bool ok = true;
        // Every field in match must be present and equal; other fields of the record are ignored.
        // The contains test comes first because indexing a const object with a missing key is
        // undefined. The pointer returned refers into recs, which must outlive it.
        for (auto it = match.begin(); it != match.end(); ++it) ok = ok && r.contains(it.key()) && r[it.key()] == *it;
        if (ok) return &r;
    }
    return nullptr;
}

TEST_F(Simulator, LevelRunsReportTheirStartAndTemplate) {
    struct Case {
        int level;
        // Levels 18 and 31 lie past the seventeen templates and must both play Level5. They are 13
        // apart, which is also the number of levels from 5 to 17.
        const char* templatePath;
    } cases[] = {{1, "LevelData/Level1"}, {17, "LevelData/Level17"}, {18, "LevelData/Level5"}, {31, "LevelData/Level5"}};
    for (const auto& c : cases) {
        std::string out = tempPath("level.jsonl");
        ASSERT_EQ(runSim("--level " + std::to_string(c.level) + " --seconds 2 --trace " + out + " --data-dir " +
                         tempPath("fresh")),
                  0);
        auto recs = lines(readFile(out));
        // The report carries the level number asked for, even when the template belongs to a lower
        // level: 18 is reported as 18 while Level5 is spawned.
        EXPECT_TRUE(findRecord(recs, {{"kind", "analytics"}, {"type", "level_started"}, {"level", c.level}}))
            << "level " << c.level;
        EXPECT_TRUE(findRecord(recs, {{"kind", "level"}, {"op", "spawn"}, {"template", c.templatePath}}))
            << "level " << c.level;
    }
}

}  // namespace

// A log line carrying bytes that are not UTF-8 (here the scene name) is written with them
// replaced; it used to throw out of the trace writer and abort both programs.
TEST_F(Simulator, LogLinesWithBytesThatAreNotUtf8AreWrittenReplaced) {
    // The single quotes are part of the string, so the shell hands the raw bytes over as one
    // argument.
    const std::string badName = "'Bad\xff\xfeName'";
    const std::string trace = tempPath("u.jsonl");
    EXPECT_EQ(runSim("--seconds 1 --scene " + badName + " --trace " + trace), 2) << "the scene is missing";
    const std::string text = readFile(trace);
    // EF BF BD is the UTF-8 form of the replacement character U+FFFD. It is expected twice, once
    // for each bad byte.
    EXPECT_NE(text.find("Bad\xef\xbf\xbd\xef\xbf\xbdName"), std::string::npos) << text;
    for (const auto& record : lines(text)) EXPECT_TRUE(record.contains("kind"));

    std::string desktop = simBinary();
    // Keeps the folder with its slash, so /b/sim becomes /b/game_desktop. Without a slash,
    // find_last_of gives npos, npos + 1 wraps to 0, and the bare name remains.
    desktop = desktop.substr(0, desktop.find_last_of('/') + 1) + "game_desktop";
    // The skip comes after the simulator's checks, and a failure already recorded there still
    // fails the test.
    if (!std::getenv("DISPLAY") || ::access(desktop.c_str(), X_OK) != 0) GTEST_SKIP() << "no display or no game_desktop";
    const std::string desktopTrace = tempPath("d.jsonl");
    const std::string command = "'" + desktop + "' --screenshot " + tempPath("s.png") + " --scene " + badName +
                                " --trace " + desktopTrace + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "exit status " << status;
    EXPECT_NE(readFile(desktopTrace).find("Bad\xef\xbf\xbd\xef\xbf\xbdName"), std::string::npos);
}
