// Figures of the programs themselves, each run as a child process:
// sim_speed_level_N: simulated seconds per wall-clock second of the simulator playing level N for 60 s
//   along its intended line (the lanes of tools/trace-levels.py and tests/app/Levels_test.cpp), its
//   start-up (the same run for 0.05 s) left out; the three slowest levels. Medians of five runs.
// first_frame_ms: the desktop program from its start until it has shown its first frame and exited
//   (--first-frame), on the display ./run bench provides (a virtual X server when there is none);
//   the median of seven starts.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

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

// Wall-clock seconds the program took, or a negative number when it could not run or failed.
double timeProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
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
BENCHMARK_CAPTURE(SimSpeed, 6, 6, {{5, -1}, {30, 1}, {48, 0.7}})->Name("sim_speed_level_6")->Iterations(5);
BENCHMARK_CAPTURE(SimSpeed, 12, 12, {{7.5, 0.35}, {14, 0.7}, {31, 0}, {40, -1}, {49, 1}, {66, -0.7}, {83, 0.7}})
    ->Name("sim_speed_level_12")
    ->Iterations(5);
BENCHMARK_CAPTURE(SimSpeed, 13, 13, {{14, -0.7}, {24, 1}, {44, -1}, {68, 0.35}})->Name("sim_speed_level_13")->Iterations(5);
#endif

#ifdef GAME_DESKTOP_BIN
void FirstFrame(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no display (./run bench provides one)");
        return;
    }
    ScratchDir scratch;
    int run = 0;
    std::vector<double> walls;
    for (auto _ : state) {
        const double wall = timeProgram({GAME_DESKTOP_BIN, "--first-frame", "--content", rootDir() + "/content",
                                         "--data-dir", scratch.file("data" + std::to_string(run++))});
        if (wall < 0.0) {
            state.SkipWithError("the desktop program failed");
            return;
        }
        walls.push_back(wall);
    }
    state.counters["value"] = median(walls) * 1000.0;
    state.SetLabel("ms");
}
BENCHMARK(FirstFrame)->Name("first_frame_ms")->Iterations(7);
#endif

}  // namespace
