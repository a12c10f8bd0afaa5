#pragma once
// Shared by the movement tests: a world on the packaged content with a scratch data folder, the
// trace's log lines and haptic pulses recorded, and a level scene holding the crowd's managers, a
// file of members along -z, the leader's drive and, when asked, the camera rig with its badge.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "game/colour/FailEventManager.h"
#include "game/crowd/StackingManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/RemoteManager.h"
#include "game/flow/SaveManager.h"
#include "game/meta/RemindManager.h"
#include "game/movement/CameraFollow.h"
#include "game/movement/DirectionalLightManager.h"
#include "game/movement/PlayerMovement.h"
#include "game/movement/SnakeMovement.h"
#include "game/track/KillManager.h"
#include "tests/support/TestWorld.h"

namespace movetest {

using testsupport::contentDir;

inline constexpr float kFrame = 1.0f / 60.0f;

struct SceneOptions {
    int members = 3;
    float spacing = 0.5f;          // along -z, from the leader
    glm::vec3 leaderAt{0.0f};
    bool stackmen = false;         // the stackman template (animators, colliders) instead of bare tagged entities
    bool drive = true;             // PlayerMovement on the scene
    bool rig = false;              // the camera rig template with its badge
    bool remote = false;           // RemoteManager, for tuning values
};

inline nlohmann::json movementScene(const SceneOptions& o) {
    using nlohmann::json;
    json entities = json::array();
    json list = json::array();
    for (int i = 0; i < o.members; ++i) {
        const std::string id = "m" + std::to_string(i);
        list.push_back(id);
        json m = json::object();
        if (o.stackmen) {
            m["template"] = "Templates/Stackman";
        } else {
            m["tag"] = "StackMan";
        }
        m["id"] = id;
        m["name"] = "Member" + std::to_string(i);
        m["position"] = json::array({o.leaderAt.x, o.leaderAt.y, o.leaderAt.z - o.spacing * i});
        entities.push_back(m);
    }
    json managers = json::parse(R"({"id": "managers", "name": "Managers", "components": [
        {"type": "GameManager"}, {"type": "KillManager"}, {"type": "FailEventManager"}, {"type": "SnakeMovement"}]})");
    json roster = json::object();
    roster["type"] = "StackingManager";
    roster["myStackList"] = list;
    roster["stackmanPrefab"] = "Templates/Stackman";
    managers["components"].push_back(roster);
    entities.push_back(managers);
    if (o.drive) {
        entities.push_back(json::parse(
            R"({"name": "Movement", "components": [{"type": "PlayerMovement", "snakeMovement": "managers"}]})"));
    }
    if (o.remote) entities.push_back(json::parse(R"({"name": "Remote", "components": [{"type": "RemoteManager"}]})"));
    if (o.rig) {
        entities.push_back(json::parse(R"({"id": "rig", "template": "Templates/CameraRig", "components": [
            {"type": "CameraFollow", "enabled": true, "counterSprite": "badge", "tapHoldUI": "hint"}]})"));
        entities.push_back(json::parse(R"({"id": "badge", "template": "Templates/CountBadge"})"));
        entities.push_back(json::parse(R"({"id": "hint", "name": "TapHold", "active": false})"));
    }
    entities.push_back(testsupport::menuWithEndPanels());
    json scene = json::object();
    scene["entities"] = entities;
    return scene;
}

// A world stepped at 60 frames a second unless a test asks for another frame time.
class MovementTest : public ::testing::Test {
protected:
    MovementTest() : world_(testsupport::makeWorld(data_.path())) {
        world_->setTraceOutput([this](const nlohmann::json& record) { records_.push_back(record); });
    }

    eng::World& world() { return *world_; }

    // Loads the scene and runs its first frame (every Start).
    void load(const SceneOptions& options = {}) {
        const std::vector<std::string> errors =
            eng::SceneLoader::loadScene(*world_, "movement-test", movementScene(options));
        for (const std::string& e : errors) ADD_FAILURE() << e;
        frames(1);
    }
    void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) world_->step(dt);
    }
    void seconds(float duration) { frames(static_cast<int>(duration * 60.0f + 0.5f)); }
    void play() { GameManager::instance->isPlaying = true; }

    // The first finger for the coming frames: its phase and its movement since the previous frame.
    void touch(eng::TouchPhase phase, float dx = 0.0f) {
        eng::Touch t;
        t.phase = phase;
        t.position = {360.0f, 500.0f};
        t.deltaPosition = {dx, 0.0f};
        world_->input().setTouches({t});
    }
    void lift() { world_->input().setTouches({}); }

    StackingManager& roster() { return *StackingManager::instance; }
    PlayerMovement& movement() { return *PlayerMovement::instance; }
    SnakeMovement& chain() { return *SnakeMovement::instance; }
    CameraFollow& rig() { return *CameraFollow::instance; }
    eng::Entity* member(size_t i) {
        auto& list = roster().myStackList;
        return i < list.size() ? list[i].get() : nullptr;
    }
    glm::vec3 positionOf(size_t i) { return member(i)->transform().position(); }

    int logCount(const std::string& line, const std::string& kind = "log") const {
        int n = 0;
        for (const auto& r : records_)
            if (r.value("kind", "") == kind && r.value("msg", "") == line) ++n;
        return n;
    }
    int hapticCount(const std::string& pulse) const {
        int n = 0;
        for (const auto& r : records_)
            if (r.value("kind", "") == "haptic" && r.value("pulse", "") == pulse) ++n;
        return n;
    }

private:
    testsupport::TempDir data_{"movement-test"};
    std::unique_ptr<eng::World> world_;
    std::vector<nlohmann::json> records_;
};

}  // namespace movetest
