#pragma once
#include <string>

#include "app/desktop/DesktopOptions.h"

// Plays the game in a window until it is closed: real frame times (clamped to 0.1 s) at the
// display's rate, the mouse as one finger, Space as the key. Returns the exit code.
int playInWindow(const DesktopOptions& options, std::string& error);

// Steps the game at a fixed 1/60 s up to options.at seconds, draws that moment off-screen at the
// --screen size and writes it as a PNG. Needs a display (xvfb-run serves). Returns the exit code.
int takeScreenshot(const DesktopOptions& options, std::string& error);
