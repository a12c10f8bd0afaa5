#pragma once
#include <string>

#include "app/sim/SimRunner.h"

// What the window program is asked to do: the simulator's options (same flags, same meaning)
// plus the window and screenshot settings.
struct DesktopOptions {
    SimOptions game;           // scene, level, template, data dir, content, remote, input, seed, ads
    std::string screenshot;    // PNG to write; empty: play in a window
    double at = 0.0;           // seconds of play before the screenshot
    int samples = 4;           // multisampling of screenshots
};
