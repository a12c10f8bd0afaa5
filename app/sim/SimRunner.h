#pragma once
#include <ostream>
#include <string>

#include "app/common/SessionOptions.h"

// The simulator's options: the game's launch choices plus how long and how finely to play.
struct SimOptions : SessionOptions {
    double seconds = 10.0;
    double fps = 60.0;
    bool traceDiag = false;  // keep the per-frame diagnostics (kind "diag") in the trace
};

// Runs one simulation, writing the trace to `out`. Returns the process exit code
// (0 ok, 2 bad arguments or files); `error` explains a non-zero code.
int runSimulation(const SimOptions& options, std::ostream& out, std::string& error);
