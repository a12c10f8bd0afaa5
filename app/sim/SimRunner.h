#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "app/common/SessionOptions.h"

// The simulator's options: the game's launch choices plus how long and how finely to play.
struct SimOptions : SessionOptions {
    double seconds = 10.0;
    double fps = 60.0;
    bool traceDiag = false;  // keep the per-frame diagnostics (kind "diag") in the trace
    std::string replayFile;  // a run record to play again (its launch, stores, steps and input)

    // A replay's frames: each one's step and, when it changed, the screen from then on.
    struct Frame {
        float dt = 0.0f;
        int width = 0;
        int height = 0;
    };
    std::vector<Frame> frames;          // empty: --seconds at --fps
    std::string hostPlatform = "sim";   // "desktop": the window's advertisements, as in its run
};

// Runs one simulation, writing the trace to `out`. Returns the process exit code
// (0 ok, 2 bad arguments or files); `error` explains a non-zero code.
int runSimulation(const SimOptions& options, std::ostream& out, std::string& error);
