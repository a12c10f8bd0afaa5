#pragma once
// A World over a throwaway content folder, with the log lines it wrote. Shared by the
// animation, particle and graphics tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"

namespace eng::test {

class ScratchWorld {
public:
    ScratchWorld() {
        std::string pattern = (std::filesystem::temp_directory_path() / "content-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        root_ = pattern;
    }
    ~ScratchWorld() {
        world_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ScratchWorld(const ScratchWorld&) = delete;
    ScratchWorld& operator=(const ScratchWorld&) = delete;

    // Writes content/<assetPath>.json; do it before the world first reads that asset.
    void write(const std::string& assetPath, const std::string& text) const {
        std::filesystem::path file = std::filesystem::path(root_) / (assetPath + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    // The world, created on first use with the given seed.
    World& world(uint64_t seed = 1) {
        if (!world_) {
            WorldConfig config;
            config.contentDir = root_;
            config.seed = seed;
            world_ = std::make_unique<World>(config);
            world_->setTraceOutput([this](const nlohmann::json& rec) {
                if (rec.value("kind", std::string()) == "log") logs.push_back(rec.value("msg", std::string()));
            });
        }
        return *world_;
    }

    void steps(int frames, float dt) {
        for (int i = 0; i < frames; ++i) world().step(dt);
    }

    int logsContaining(const std::string& part) const {
        int n = 0;
        for (const auto& line : logs) n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    std::vector<std::string> logs;

private:
    std::string root_;
    std::unique_ptr<World> world_;
};

}  // namespace eng::test
