#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

// Packaged data by asset path ("Scenes/Game", "LevelData/Level3"): JSON files under the
// content folder, parsed once and cached.
class Assets {
public:
    explicit Assets(std::string root) : root_(std::move(root)) {}
    const std::string& root() const { return root_; }

    // The parsed document, or null with a reason (missing, malformed, bad path).
    const nlohmann::json* json(const std::string& path, std::string* error = nullptr);
    bool exists(const std::string& path) const;
    // Whole text of a file under the content folder (any extension given in the path).
    bool readText(const std::string& relativeFile, std::string& out, std::string* error = nullptr) const;
    // Asset paths stay inside the content folder: no "..", no absolute paths, no backslashes.
    static bool safePath(const std::string& path);
    std::string fileFor(const std::string& path) const { return root_ + "/" + path + ".json"; }

private:
    std::string root_;
    std::map<std::string, std::unique_ptr<nlohmann::json>> cache_;
    std::map<std::string, std::string> failures_;
    mutable std::set<std::string> present_;  // found on disk once: the content folder does not shrink during play
};

}  // namespace eng
