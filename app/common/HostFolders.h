#pragma once
#include <string>

// Where a native host finds the game's content and keeps the player's data.
namespace HostFolders {

bool isDir(const std::string& path);
bool isFile(const std::string& path);

// The content folder: `given`, else $GAME_CONTENT_DIR, else ./content, else the source tree's.
std::string contentDir(const std::string& given);

// The player's own data folder, where desktop programs keep their data.
std::string playerDataDir();

// A new empty folder under /tmp named after the host ("game-sim-XXXXXX"): a fresh install.
std::string freshDataDir(const std::string& host);

// Creates `path` and its missing parents.
void makeDirs(const std::string& path);

}  // namespace HostFolders
