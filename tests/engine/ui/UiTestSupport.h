#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UISystem.h"

// A world to build screen UI in from scene JSON, with a finger to touch it and the log captured.
class UiWorld {
public:
    UiWorld() {
        world.setTraceOutput([this](const nlohmann::json& r) {
            if (r.value("kind", "") == "log") logs.push_back(r.value("msg", ""));
        });
    }

    eng::Entity* build(const std::string& json) {
        std::vector<std::string> errors;
        eng::Entity* e = eng::SceneLoader::build(world, "ui_test.json", nlohmann::json::parse(json), nullptr, errors);
        EXPECT_TRUE(errors.empty()) << errors.front();
        return e;
    }

    // One frame with the finger's current state (one physics step).
    void frame(bool hostProcessesTouches = false) {
        world.input().setTouches(finger.frame());
        if (hostProcessesTouches) eng::UISystem::of(world).processTouches();
        world.step(0.02f);
    }
    void press(glm::vec2 p) { finger.press(0, p), frame(); }
    void release(glm::vec2 p) { finger.release(0, p), frame(); }
    void tap(glm::vec2 p) {
        press(p);
        release(p);
    }

    bool logged(const std::string& part) const {
        for (const auto& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    eng::World world;
    eng::TouchTracker finger;
    std::vector<std::string> logs;
};
