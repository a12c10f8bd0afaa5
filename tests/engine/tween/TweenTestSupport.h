#pragma once
// A small world to drive tweens frame by frame, with one entity to animate and the log captured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

namespace eng::tween_test {

constexpr float kFrame = 1.0f / 60.0f;

class TweenWorldTest : public ::testing::Test {
protected:
    TweenWorldTest() {
        world.setTraceOutput([this](const nlohmann::json& record) {
            if (record.value("kind", "") == "log") logLines.push_back(record.value("msg", ""));
        });
        box = world.createEntity("box");
    }

    // Runs n frames of 1/60 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kFrame);
    }
    float x() const { return box->transform().position().x; }
    void setX(float value) {
        glm::vec3 p = box->transform().position();
        p.x = value;
        box->transform().setPosition(p);
    }

    std::vector<std::string> logLines;  // before the world: the world logs into it until it is gone
    World world;
    Entity* box = nullptr;
};

}  // namespace eng::tween_test
