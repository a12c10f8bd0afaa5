#pragma once
// What every test fixture builds on: a scratch folder that goes away with the test, a world on the
// packaged content (or a test's own) with its stores in such a folder, and the build's programs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/tween/TweenSystem.h"

namespace testsupport {

// A program of the build (game_sim, game_desktop): it sits beside $GAME_SIM_BIN, which CTest sets;
// empty when there is no such program to run.
inline std::string buildProgram(const std::string& name) {
    const char* sim = std::getenv("GAME_SIM_BIN");
    if (!sim) return "";
    const std::string s = sim;
    const std::string path = s.substr(0, s.find_last_of('/') + 1) + name;
    return ::access(path.c_str(), X_OK) == 0 ? path : "";
}

// The packaged content folder: $GAME_CONTENT_DIR (set by CTest), else ./content.
inline std::string contentDir() {
    const char* dir = std::getenv("GAME_CONTENT_DIR");
    return dir && *dir ? dir : "content";
}

// A fresh folder under the system temp folder, removed with everything in it at the end.
class TempDir {
public:
    explicit TempDir(const std::string& stem = "test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes `text` to `name` (a path inside the folder; missing folders are made).
    void write(const std::string& name, const std::string& text) const {
        const std::filesystem::path target = file(name);
        std::filesystem::create_directories(target.parent_path());
        std::ofstream(target, std::ios::binary | std::ios::trunc) << text;
    }

private:
    std::string path_;
};

// A throwaway content folder: documents are written by asset path ("Scenes/Level" is
// Scenes/Level.json), before the world first reads them.
class TestContent {
public:
    const std::string& dir() const { return folder_.path(); }
    void write(const std::string& assetPath, const std::string& text) const { folder_.write(assetPath + ".json", text); }

private:
    TempDir folder_{"content-test"};
};

// A world on `content` whose stores live in `dataDir`.
inline std::unique_ptr<eng::World> makeWorld(const std::string& dataDir, const std::string& content = contentDir(),
                                             uint64_t seed = 1, const std::string& platform = "sim") {
    eng::WorldConfig config;
    config.contentDir = content;
    config.dataDir = dataDir;
    config.seed = seed;
    config.platform = platform;
    return std::make_unique<eng::World>(config);
}

// As in a loaded level, the engine's services exist before the first physics step (a world
// cannot take a new service from inside a physics callback).
inline void addLevelServices(eng::World& world) {
    world.system<eng::TweenSystem>();
    world.system<eng::ParticleSystem>();
    world.system<eng::AnimationSystem>();
}

// The scene entry of a level's menu with its end panels hidden, which the game shows at a win or a loss.
inline nlohmann::json menuWithEndPanels() {
    return nlohmann::json::parse(R"({"name": "Menu", "children": [{"name": "MenuCanvas", "children": [
        {"name": "WinUI", "active": false}, {"name": "LoseUI", "active": false}]}]})");
}

}  // namespace testsupport
