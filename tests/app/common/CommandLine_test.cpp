/*
 * Launches the built simulator and desktop programs as child processes with wrong command lines
 * and checks that each is refused with exit status 2 and a message on stderr. One table of bad
 * options feeds both tests through a helper that returns the exit status together with the
 * captured text. Each test ends by checking that --help still exits 0, and skips itself when its
 * program is not built.
 */
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

namespace {

struct Outcome {
    // Stays -1 when the pipe can't be opened, and is also -1 when a signal ends the program, so a
    // crash matches neither 2 nor 0.
    int status = -1;
    std::string errors;
};

// Runs `bin args` with no display; returns its exit status and what it wrote to stderr.
Outcome run(const std::string& bin, const std::string& args) {
    // The order of the redirections matters: stderr is pointed at the pipe first, then stdout is
    // dropped. Swapped, both would go to /dev/null and the message would be lost.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" + bin + "' " + args + " 2>&1 >/dev/null";
    Outcome out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.errors.append(buf, n);
    // pclose gives a wait status, not the exit code, so it has to be unpacked before it is
    // compared with 2.
    const int status = ::pclose(pipe);
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

struct BadOption {
    const char* args;
    const char* says;  // part of the message
};

// Each kind of error CLI11 tells apart (and exited 104, 105, 106, 109, 114 with), and numbers that
// compare false with every bound.
const BadOption kBadOptions[] = {
    {"--fps nan", "nan"},
    {"--fps inf", "inf"},
    {"--fps 0", "0"},
    {"--seconds nan", "nan"},
    {"--seconds -1", "-1"},
    {"--level three", "three"},
    {"--seed -1", "seed"},
    {"--screen 0x0", "0x0"},
    {"--screen 720", "720"},
    {"--ads sometimes", "sometimes"},
    {"--no-such-flag", "no-such-flag"},
    {"stray-argument", "stray-argument"},
    {"--level", "level"},
};

TEST(CommandLine, EveryBadOptionOfTheSimulatorExitsTwoWithItsMessage) {
    const std::string sim = testsupport::buildProgram("game_sim");
    if (sim.empty()) GTEST_SKIP() << "game_sim not built";
    for (const BadOption& bad : kBadOptions) {
        const Outcome out = run(sim, bad.args);
        EXPECT_EQ(out.status, 2) << bad.args << ": " << out.errors;
        EXPECT_NE(out.errors.find(bad.says), std::string::npos) << bad.args << ": " << out.errors;
    }
    EXPECT_EQ(run(sim, "--help").status, 0);
}

TEST(CommandLine, EveryBadOptionOfTheDesktopProgramExitsTwoWithItsMessage) {
    const std::string desktop = testsupport::buildProgram("game_desktop");
    if (desktop.empty()) GTEST_SKIP() << "game_desktop not built";
    const BadOption desktopOnly[] = {{"--at nan", "nan"}, {"--at -1", "-1"}, {"--msaa 99", "99"}};
    for (const BadOption& bad : kBadOptions) {
        // rfind from position 0 is a starts-with test. It drops the five --fps and --seconds rows
        // and leaves the other eight for this program.
        if (std::string(bad.args).rfind("--fps", 0) == 0 || std::string(bad.args).rfind("--seconds", 0) == 0) continue;
        const Outcome out = run(desktop, bad.args);
        EXPECT_EQ(out.status, 2) << bad.args << ": " << out.errors;
        EXPECT_NE(out.errors.find(bad.says), std::string::npos) << bad.args << ": " << out.errors;
    }
    for (const BadOption& bad : desktopOnly) {
        const Outcome out = run(desktop, bad.args);
        EXPECT_EQ(out.status, 2) << bad.args << ": " << out.errors;
        EXPECT_NE(out.errors.find(bad.says), std::string::npos) << bad.args << ": " << out.errors;
    }
    EXPECT_EQ(run(desktop, "--help").status, 0);
}

}  // namespace
