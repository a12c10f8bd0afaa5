#pragma once
#include <memory>
#include <string>

#include "app/desktop/DesktopOptions.h"
#include "app/desktop/net/DesktopNetwork.h"
#include "app/sim/GameHooks.h"
#include "engine/core/World.h"
#include "engine/host/InputScript.h"

// A world ready to play, set up the way the simulator sets up its runs (content folder, data
// folder, seed, the game's launch options, the first scene), so a window shows what a simulator
// run with the same arguments computes.
struct GameSession {
    // Before the world, so that it goes after the services that hold its transport.
    std::unique_ptr<DesktopNetwork> network;  // null: no network (screenshots)
    std::unique_ptr<eng::World> world;
    eng::InputScript script;
    bool scripted = false;  // --input given: the script plays instead of the mouse
    GameHooks hooks;
};

// Builds the session for a screen of width x height pixels; false with a reason. `persistent`
// picks the player's own data folder when none is given and delivers over the network (a window), else
// uses a fresh folder and stays offline (screenshots).
bool startSession(const DesktopOptions& options, int width, int height, bool persistent, GameSession& session,
                  std::string& error);

// Parses "WxH" (16..16384 each).
bool parseScreenSize(const std::string& text, int& width, int& height);
