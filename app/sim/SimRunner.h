#pragma once
#include <cstdint>
#include <ostream>
#include <string>

struct SimOptions {
    std::string scene;          // empty: the boot scene
    int level = 0;              // 0: keep the stored level
    std::string templateFile;
    std::string dataDir;        // empty: a fresh temporary directory
    std::string contentDir;     // empty: GAME_CONTENT_DIR, else ./content, else next to the binary
    std::string remoteFile;
    std::string inputFile;
    double seconds = 10.0;
    double fps = 60.0;
    uint64_t seed = 1;
    std::string screen = "720x1280";
    std::string traceFile;
    std::string ads = "ready";
    bool traceDiag = false;     // keep the per-frame diagnostics (kind "diag") in the trace
};

// Runs one simulation, writing the trace to `out`. Returns the process exit code
// (0 ok, 2 bad arguments or files); `error` explains a non-zero code.
int runSimulation(const SimOptions& options, std::ostream& out, std::string& error);
