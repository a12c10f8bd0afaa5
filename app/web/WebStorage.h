#pragma once
#include <string>

#include <nlohmann/json.hpp>

// The data folder on the page: an IndexedDB-backed folder that web/pre.js mounts and loads
// before the game starts, and writes back after every store write.
namespace WebStorage {

// Where the stores live on the page.
inline constexpr const char* kDataDir = "/data";

// Writes the folder back now (the page is being hidden, or the host wants it safe).
void flush(const char* why);

// Every document in the folder with its payload (parsed when it is JSON), for the boot report.
nlohmann::json documents(const std::string& dataDir);

// Where a page opened by a link (?level=, ?template=) keeps its stores: a folder in memory only,
// never written back, so a shared link cannot change a player's progress.
inline constexpr const char* kLinkDataDir = "/link-data";

// Copies every file of `dataDir` into kLinkDataDir (made empty first); the number of files copied,
// or -1 with `error` when the folder cannot be made (it then starts empty, as a fresh install).
int copyForLink(const std::string& dataDir, std::string& error);

}  // namespace WebStorage
