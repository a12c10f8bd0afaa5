#pragma once
#include <cstdint>
#include <string>

// The launch choices every host offers with the same meaning (the simulator's and the window's
// flags, the web page's address): which game to start, from which folders, with which inputs.
struct SessionOptions {
    std::string scene;          // empty: the boot scene
    int level = 0;              // 0: keep the stored level
    std::string templateFile;
    std::string dataDir;        // empty: the host's default (a fresh folder, or the player's own)
    std::string contentDir;     // empty: GAME_CONTENT_DIR, else ./content, else the source tree's
    std::string remoteFile;
    std::string inputFile;
    uint64_t seed = 1;
    std::string screen = "720x1280";
    std::string traceFile;
    std::string ads = "ready";
    std::string progress;       // saved progress to start from, "money=300,StackLevel=3"; empty: the store's
    bool bot = false;           // the autopilot plays instead of the host's input
    double botSkill = 0.5;      // 0..1
    std::string language;       // the system's language the texts follow ("zh", "en"); empty: the host's
};
