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

}  // namespace WebStorage
