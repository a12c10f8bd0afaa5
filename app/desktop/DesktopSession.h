#pragma once
#include <string>

#include "app/common/GameSession.h"
#include "app/desktop/DesktopOptions.h"

// Opens the window program's game session for a screen of width x height pixels and loads the
// first scene; false with a reason. `persistent` keeps the player's own progress when no data
// folder is given (a window), else plays on a fresh one (screenshots).
bool openDesktopSession(const DesktopOptions& options, int width, int height, bool persistent, GameSession& session,
                        std::string& error);
