#pragma once
#include <memory>
#include <string>

#include "app/common/GameSession.h"
#include "app/desktop/DesktopOptions.h"
#include "app/desktop/net/DesktopNetwork.h"

// The window program's game: the common session plus, when it plays for real, its network.
struct DesktopSession {
    // Before the game, so that it goes after the services that hold its transport.
    std::unique_ptr<DesktopNetwork> network;  // null: no network (screenshots)
    GameSession game;
};

// Opens the session for a screen of width x height pixels and loads the first scene; false with a
// reason. `persistent` keeps the player's own progress when no data folder is given and delivers
// over the network (a window), else plays on a fresh folder and stays offline (screenshots).
bool openDesktopSession(const DesktopOptions& options, int width, int height, bool persistent,
                        DesktopSession& session, std::string& error);
