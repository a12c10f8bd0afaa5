#pragma once
#include <string>

#include "app/common/SessionOptions.h"

// What the window program is asked to do: the game's launch choices (the simulator's flags, same
// meaning) plus the window and screenshot settings.
struct DesktopOptions {
    SessionOptions game;       // scene, level, template, data dir, content, remote, input, seed, ads
    std::string screenshot;    // PNG to write; empty: play in a window
    double at = 0.0;           // seconds of play before the screenshot
    int samples = 4;           // multisampling of screenshots
    bool firstFrameOnly = false;  // play: exit right after the first frame is presented
};
