#pragma once
#include <string>

#include "app/common/SessionOptions.h"

// What --first-frame prints on stdout the moment its first frame is on screen, before it exits: a
// start-up timer reads the time to the frame apart from the time the clean exit takes.
inline constexpr const char* kFirstFrameShownLine = "first frame shown";

// What the window program is asked to do: the game's launch choices (the simulator's flags, same
// meaning) plus the window and screenshot settings.
struct DesktopOptions {
    SessionOptions game;       // scene, level, template, data dir, content, remote, input, seed, ads
    std::string screenshot;    // PNG to write; empty: play in a window
    double at = 0.0;           // seconds of play before the screenshot
    int samples = 4;           // multisampling of screenshots
    bool firstFrameOnly = false;  // play: say so and exit right after the first frame is presented
    double seconds = 0.0;      // play: close after this much game time (0: when the window is closed)
    std::string recordFile;    // play: also keep the run's record here (it is always kept as the last run)
};
