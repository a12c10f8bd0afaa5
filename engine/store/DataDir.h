#pragma once
#include <string>

// Helpers for the folder where the game keeps its files. The folder itself is a setting chosen by the caller.
namespace eng::DataDir {

// Joins two path parts with exactly one '/' between them (an empty part yields the other one).
std::string join(const std::string& directory, const std::string& name);

// Creates `path` and any missing parents; true when it exists as a directory afterwards, else `error` says why.
bool createDirectories(const std::string& path, std::string* error = nullptr);

// True when `path` names an existing directory.
bool isDirectory(const std::string& path);

}  // namespace eng::DataDir
