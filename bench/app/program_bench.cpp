// Figures of the programs themselves, each run as a child process:
// sim_speed_level_N: simulated seconds per wall-clock second of the simulator playing level N for 60 s
//   along its intended line, its start-up (the same run for 0.05 s) left out; one figure for every
//   level in tools/level-lines.json (the lines the trace tool and the level tests play), so the
//   figures follow the levels as they change. Medians of five runs and of three start-ups.
// first_frame_ms: the desktop program from its start until its first frame is on screen (the line
//   --first-frame prints right after the first swap), on the display ./run bench provides (a virtual
//   X server when there is none); the median of seven starts.
// first_frame_exit_ms: the same starts until the program has also shut down cleanly and exited.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/desktop/DesktopOptions.h"

extern char** environ;

namespace {

constexpr double kSeconds = 60.0;
constexpr double kStartUpSeconds = 0.05;  // loading the level and its first frames
constexpr double kPlayStarts = 0.5;
constexpr double kRunSpeed = 4.2;
constexpr double kPixelsPerUnit = 240.0;
constexpr int kCentreX = 360;
constexpr int kTouchY = 400;

std::string rootDir() { return GAME_SOURCE_DIR; }

// The argument list posix_spawn takes; it points into `args`.
std::vector<char*> argvOf(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

#ifdef GAME_DESKTOP_BIN
// Wall-clock seconds from a program's start until it printed `line` on its standard output, and until
// it exited; negative when it could not run, never printed the line or failed.
struct LineTimes {
    double lineSeen = -1.0;
    double exited = -1.0;
};
LineTimes timeProgramUntilLine(const std::vector<std::string>& args, const std::string& line) {
    LineTimes times;
    int out[2];
    if (::pipe(out) != 0) return times;
    const std::vector<char*> argv = argvOf(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    auto secondsSince = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return times;
    }
    // Reads to the end, so that the program never waits on a full pipe.
    std::string printed;
    char buffer[4096];
    double seen = -1.0;
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        printed.append(buffer, static_cast<size_t>(got));
        if (seen < 0.0 && ("\n" + printed).find("\n" + line + "\n") != std::string::npos) seen = secondsSince();
    }
    ::close(out[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || seen < 0.0) return times;
    times.lineSeen = seen;
    times.exited = secondsSince();
    return times;
}
#endif

// Wall-clock seconds the program took, or a negative number when it could not run or failed.
double timeProgram(const std::vector<std::string>& args) {
    const std::vector<char*> argv = argvOf(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1.0;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "program-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Touches that start play and drag the leader to lane x from track position z on.
nlohmann::json lineInput(const std::vector<std::pair<double, double>>& line) {
    nlohmann::json input = nlohmann::json::array();
    input.push_back({{"t", kPlayStarts}, {"touch", "began"}, {"x", kCentreX}, {"y", kTouchY}});
    for (const auto& [z, x] : line) {
        const int px = kCentreX + static_cast<int>(x * kPixelsPerUnit + (x < 0 ? -0.5 : 0.5));
        input.push_back({{"t", kPlayStarts + z / kRunSpeed}, {"touch", "moved"}, {"x", px}, {"y", kTouchY}});
    }
    input.push_back({{"t", kSeconds + 1.0}, {"touch", "ended"}});
    return input;
}

#ifdef GAME_SIM_BIN
void SimSpeed(benchmark::State& state, int level, std::vector<std::pair<double, double>> line) {
    ScratchDir scratch;
    const std::string input = scratch.file("input.json");
    std::ofstream(input) << lineInput(line).dump();
    int run = 0;
    auto play = [&](double seconds) {
        // A fresh data directory each time: every run is a first launch into the level.
        return timeProgram({GAME_SIM_BIN, "--level", std::to_string(level), "--seconds", std::to_string(seconds),
                            "--input", input, "--content", rootDir() + "/content", "--data-dir",
                            scratch.file("data" + std::to_string(run++)), "--trace", "/dev/null"});
    };
    std::vector<double> startUps, walls;
    for (int i = 0; i < 3; ++i) startUps.push_back(play(kStartUpSeconds));
    for (auto _ : state) walls.push_back(play(kSeconds));
    if (std::min(*std::min_element(startUps.begin(), startUps.end()), *std::min_element(walls.begin(), walls.end())) < 0.0) {
        state.SkipWithError("the simulator failed");
        return;
    }
    state.counters["value"] = (kSeconds - kStartUpSeconds) / std::max(median(walls) - median(startUps), 1e-6);
    state.SetLabel("x");
}
using Line = std::vector<std::pair<double, double>>;

// Every level's intended line by level number, or an error text when the file is unusable.
std::map<int, Line> readLevelLines(std::string& error) {
    const std::string path = rootDir() + "/tools/level-lines.json";
    std::ifstream in(path);
    const nlohmann::json lines = nlohmann::json::parse(in, nullptr, false);
    std::map<int, Line> out;
    if (!lines.is_object()) {
        error = path + " is missing or not a JSON object";
        return {};
    }
    for (const auto& [key, points] : lines.items()) {
        const int level = std::atoi(key.c_str());
        if (level <= 0 || !points.is_array()) {
            error = path + ": level \"" + key + "\" is not a number with a list of points";
            return {};
        }
        Line& line = out[level];
        for (const nlohmann::json& point : points) {
            if (!point.is_array() || point.size() != 2 || !point[0].is_number() || !point[1].is_number()) {
                error = path + ": level " + key + " has a point that is not [z, x]";
                return {};
            }
            line.emplace_back(point[0].get<double>(), point[1].get<double>());
        }
    }
    return out;
}

const bool kSimSpeedsRegistered = [] {
    std::string error;
    const std::map<int, Line> lines = readLevelLines(error);
    if (!error.empty()) {
        benchmark::RegisterBenchmark("sim_speed_level_lines", [error](benchmark::State& state) {
            for (auto _ : state) {
            }
            state.SkipWithError(error.c_str());
        })->Iterations(1);
        return false;
    }
    for (const auto& [level, line] : lines) {
        benchmark::RegisterBenchmark(("sim_speed_level_" + std::to_string(level)).c_str(), SimSpeed, level, line)
            ->Iterations(5);
    }
    return true;
}();
#endif

#ifdef GAME_DESKTOP_BIN
void FirstFrame(benchmark::State& state, bool untilExit) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no display (./run bench provides one)");
        return;
    }
    ScratchDir scratch;
    int run = 0;
    std::vector<double> walls;
    for (auto _ : state) {
        const LineTimes times = timeProgramUntilLine({GAME_DESKTOP_BIN, "--first-frame", "--content", rootDir() + "/content",
                                                      "--data-dir", scratch.file("data" + std::to_string(run++))},
                                                     kFirstFrameShownLine);
        if (times.lineSeen < 0.0) {
            state.SkipWithError("the desktop program failed or never showed a frame");
            return;
        }
        walls.push_back(untilExit ? times.exited : times.lineSeen);
    }
    state.counters["value"] = median(walls) * 1000.0;
    state.SetLabel("ms");
}
BENCHMARK_CAPTURE(FirstFrame, shown, false)->Name("first_frame_ms")->Iterations(7);
BENCHMARK_CAPTURE(FirstFrame, exited, true)->Name("first_frame_exit_ms")->Iterations(7);
#endif

}  // namespace
