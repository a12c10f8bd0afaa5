#pragma once
// Shared by the feedback-text and UI-motion tests: a world on the packaged content with a scratch
// data folder, stepped at 60 frames a second, with entities built from JSON.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "game/flow/GameManager.h"
#include "game/meta/RemindManager.h"

namespace metatest {

inline std::string contentDir() {
    const char* dir = std::getenv("GAME_CONTENT_DIR");
    return dir && *dir ? dir : "content";
}

class MetaTest : public ::testing::Test {
protected:
    MetaTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "meta-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        dataDir_ = pattern;
        eng::WorldConfig config;
        config.contentDir = contentDir();
        config.dataDir = dataDir_;
        world_ = std::make_unique<eng::World>(config);
        world_->setTraceOutput([](const nlohmann::json&) {});
    }
    ~MetaTest() override {
        world_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }

    eng::World& world() { return *world_; }
    eng::Entity* spawn(const nlohmann::json& desc) {
        std::vector<std::string> errors;
        eng::Entity* e = eng::SceneLoader::build(*world_, "meta-test", desc, nullptr, errors);
        for (const std::string& err : errors) ADD_FAILURE() << err;
        return e;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) world_->step(1.0f / 60.0f);
    }
    void seconds(float duration) { frames(static_cast<int>(duration * 60.0f + 0.5f)); }

private:
    std::string dataDir_;
    std::unique_ptr<eng::World> world_;
};

}  // namespace metatest
