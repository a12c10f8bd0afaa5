#pragma once
// Shared by the crowd tests: a world on the packaged content (stackman template, animator, materials)
// with a scratch data folder, and a small level scene holding the crowd's managers and a file of
// stackmen placed in advance.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "game/colour/FailEventManager.h"
#include "game/crowd/PlacementBehaviour.h"
#include "game/crowd/StackingManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveManager.h"
#include "game/movement/CameraFollow.h"
#include "game/movement/PlayerMovement.h"
#include "game/track/KillManager.h"
#include "tests/support/TestWorld.h"

namespace crowdtest {

using testsupport::contentDir;

// The crowd's scene: managers, a count text, the menu's lose panel, and `placed` stackmen in a
// file along -z, `spacing` apart (far enough that neighbours' volumes never touch).
inline nlohmann::json crowdScene(int placed, int stackLevel, float spacing = 1.0f) {
    using nlohmann::json;
    json list = json::array();
    json entities = json::array();
    for (int i = 0; i < placed; ++i) {
        const std::string id = "m" + std::to_string(i);
        list.push_back(id);
        json m = json::object();
        m["template"] = "Templates/Stackman";
        m["id"] = id;
        m["name"] = "Placed" + std::to_string(i);
        m["position"] = json::array({0.0, 0.0, -spacing * i});
        entities.push_back(m);
    }
    json roster = json::object();
    roster["type"] = "StackingManager";
    roster["myStackList"] = list;
    roster["stackmanPrefab"] = "Templates/Stackman";
    roster["countText"] = "count";
    json save = json::object();
    save["type"] = "SaveManager";
    save["StackLevel"] = stackLevel;
    entities.push_back(json::parse(R"({"name": "Managers", "components": [
        {"type": "GameManager"}, {"type": "KillManager"}, {"type": "FailEventManager"}]})"));
    entities.back()["components"].push_back(roster);
    entities.back()["components"].push_back(save);
    entities.push_back(json::parse(R"({"name": "Leader", "components": [{"type": "PlayerMovement"}]})"));
    entities.push_back(json::parse(R"({"name": "CameraRig", "components": [{"type": "CameraFollow"}]})"));
    entities.push_back(json::parse(R"({"id": "count", "name": "Count", "components": [{"type": "WorldText"}]})"));
    entities.push_back(testsupport::menuWithEndPanels());
    json scene = json::object();
    scene["entities"] = entities;
    return scene;
}

// A world stepped at 60 frames a second.
class CrowdTest : public ::testing::Test {
protected:
    CrowdTest() : world_(testsupport::makeWorld(data_.path())) {
        testsupport::addLevelServices(*world_);
    }

    eng::World& world() { return *world_; }

    // Loads the crowd's scene and runs its first frame.
    void load(int placed, int stackLevel, float spacing = 1.0f) {
        std::vector<std::string> errors = eng::SceneLoader::loadScene(*world_, "crowd-test", crowdScene(placed, stackLevel, spacing));
        for (const std::string& e : errors) ADD_FAILURE() << e;
        frames(1);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) world_->step(1.0f / 60.0f);
    }
    void seconds(float duration) { frames(static_cast<int>(duration * 60.0f + 0.5f)); }

    StackingManager& roster() { return *StackingManager::instance; }
    std::vector<eng::EntityRef>& list() { return roster().myStackList; }
    eng::Entity* member(size_t i) { return i < list().size() ? list()[i].get() : nullptr; }
    PlacementBehaviour* placement(size_t i) {
        eng::Entity* m = member(i);
        return m ? m->getComponent<PlacementBehaviour>() : nullptr;
    }
    size_t taggedCount() { return world_->findAllWithTag("StackMan").size(); }
    void startPlaying() { GameManager::instance->isPlaying = true; }
    eng::Entity* leaderTarget() { return PlayerMovement::instance->mainCharacter.get(); }
    eng::Entity* cameraTarget() { return CameraFollow::instance->target.get(); }

private:
    testsupport::TempDir data_{"crowd-test"};
    std::unique_ptr<eng::World> world_;
};

}  // namespace crowdtest
