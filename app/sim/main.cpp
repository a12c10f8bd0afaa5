// The headless simulator: plays a scene or level with scripted input and prints a
// machine-readable trace (JSON Lines). Same arguments give a byte-identical trace.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "app/common/HostFolders.h"
#include "app/common/SessionFlags.h"
#include "app/sim/Replay.h"
#include "app/sim/SimRunner.h"

namespace {
constexpr double kBotSeconds = 180.0;
}

int main(int argc, char** argv) {
    SimOptions opt;
    CLI::App app{"Headless simulator: plays the game without a window and prints a trace"};
    addSessionFlags(app, opt, "data directory (a new directory is a fresh install)", "JSON list of timed input events",
                    "trace file (default: standard output)");
    app.add_option("--seconds", opt.seconds, "simulated seconds to run")->check(finiteRange(0.0, 86400.0));
    app.add_option("--fps", opt.fps, "frames per simulated second")->check(finiteRange(1.0, 1000.0));
    app.add_flag("--trace-diag", opt.traceDiag, "also trace per-frame diagnostics (kind diag)");
    app.add_option("--replay", opt.replayFile,
                   "a window's run record (--record FILE, or last-run.json in its data folder) to play again");
    if (const int status = parseCommandLine(app, argc, argv); status >= 0) return status;
    // The autopilot plays its level to the end unless told otherwise.
    if (opt.bot && app.count("--seconds") == 0) opt.seconds = kBotSeconds;
    std::string replayError;
    HostFolders::FreshFolder replayScratch;  // the replay's input and stores, until the run is over
    if (!opt.replayFile.empty() && !prepareReplay(opt.replayFile, opt, replayScratch, replayError)) {
        std::fprintf(stderr, "%s\n", replayError.c_str());
        return 2;
    }

    std::ofstream file;
    std::ostream* out = &std::cout;
    if (!opt.traceFile.empty()) {
        file.open(opt.traceFile, std::ios::binary | std::ios::trunc);
        if (!file) {
            std::fprintf(stderr, "cannot write trace file %s\n", opt.traceFile.c_str());
            return 2;
        }
        out = &file;
    }
    std::string error;
    int code = runSimulation(opt, *out, error);
    if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
    return code;
}
