#pragma once
// Shared by the feedback-text and UI-motion tests: a world on the packaged content with a scratch
// data folder, stepped at 60 frames a second, with entities built from JSON.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "game/flow/GameManager.h"
#include "game/meta/RemindManager.h"
#include "tests/support/TestWorld.h"

namespace metatest {

using testsupport::contentDir;

class MetaTest : public ::testing::Test {
protected:
    MetaTest() : world_(testsupport::makeWorld(data_.path())) {
        world_->setTraceOutput([](const nlohmann::json&) {});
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
    testsupport::TempDir data_{"meta-test"};
    std::unique_ptr<eng::World> world_;
};

}  // namespace metatest
