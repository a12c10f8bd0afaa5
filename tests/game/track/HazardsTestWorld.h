#pragma once
// Shared by the hazard tests: a world on the packaged content stepped at 50 frames a second, so
// the hazards' timings (0.6 s, 0.8 s, 1 s, 2 s, 0.12 s) fall on whole frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "tests/support/TestWorld.h"

namespace hazardtest {

constexpr float kFrame = 0.02f;

// Frames of kFrame in `seconds`.
constexpr int framesIn(float seconds) { return static_cast<int>(seconds / kFrame + 0.5f); }

using testsupport::contentDir;

// Roll about the z axis in degrees, in (-180, 180], of a rotation made about z only.
inline float rollOf(const glm::quat& q) {
    float deg = glm::degrees(2.0f * std::atan2(q.z, q.w));
    while (deg > 180.0f) deg -= 360.0f;
    while (deg <= -180.0f) deg += 360.0f;
    return deg;
}

// Builds a packaged template (or any entity JSON) the way a level spawns it; load errors fail the test.
inline eng::Entity* buildEntity(eng::World& world, const std::string& file, const nlohmann::json& doc,
                                const glm::vec3& position = glm::vec3(0.0f)) {
    std::vector<std::string> errors;
    eng::Entity* e = eng::SceneLoader::build(world, file, doc, nullptr, errors);
    for (const std::string& err : errors) ADD_FAILURE() << err;
    if (e) e->transform().setPosition(position);
    return e;
}
inline eng::Entity* buildTemplate(eng::World& world, const std::string& path, const glm::vec3& position = glm::vec3(0.0f)) {
    const nlohmann::json* doc = world.assets().json(path);
    if (!doc) {
        ADD_FAILURE() << path << " is missing";
        return nullptr;
    }
    return buildEntity(world, path, *doc, position);
}

// A world of its own on the packaged content, with a scratch data folder.
class HazardWorldTest : public ::testing::Test {
protected:
    HazardWorldTest() : world_(testsupport::makeWorld(data_.path())) {
        testsupport::addLevelServices(*world_);
    }

    eng::World& world() { return *world_; }
    eng::Entity* spawn(const std::string& path, const glm::vec3& position = glm::vec3(0.0f)) {
        return buildTemplate(*world_, path, position);
    }
    eng::Entity* build(const nlohmann::json& doc) { return buildEntity(*world_, "hazard-test", doc); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) world_->step(kFrame);
    }
    // Steps until `frame` frames have run since the world began.
    void untilFrame(int frame) { frames(frame - static_cast<int>(world_->frame())); }

private:
    testsupport::TempDir data_{"hazard-test"};
    std::unique_ptr<eng::World> world_;
};

}  // namespace hazardtest
