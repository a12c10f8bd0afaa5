#pragma once
// Shared by the level-end tests: a world on the packaged content with a scratch data folder, the run's
// trace records, and a small level scene holding the saved progress, the level's lifecycle, the
// analytics core, the money counter and the end-block ladder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/SceneLoader.h"
#include "engine/tween/TweenSystem.h"
#include "game/common/Vocabulary.h"
#include "game/flow/GameManager.h"
#include "game/flow/ProgressStores.h"
#include "game/flow/SaveManager.h"
#include "game/levelend/DiamondCollect.h"
#include "game/levelend/EndBlockBehaviour.h"
#include "game/levelend/LevelEndController.h"

namespace levelendtest {

inline std::string contentDir() {
    const char* dir = std::getenv("GAME_CONTENT_DIR");
    return dir && *dir ? dir : "content";
}

// The scene: managers with the given saved money and earning level, the menu panels, the money
// counter and the ladder template.
inline nlohmann::json levelEndScene(int money, int earningLevel) {
    nlohmann::json scene = nlohmann::json::parse(R"({"entities": [
        {"name": "Analytics", "components": [{"type": "VantorCore"}]},
        {"name": "Managers", "components": [{"type": "GameManager"}, {"type": "SaveManager"}]},
        {"name": "Menu", "children": [{"name": "MenuCanvas", "children": [
            {"name": "WinUI", "active": false}, {"name": "LoseUI", "active": false}]}]},
        {"name": "MoneyCanvas", "components": [
            {"type": "Canvas"},
            {"type": "DiamondCollect", "diamondPrefab": "Templates/LevelEnd/MoneySprite", "diamondCountTxt": "moneyText"}
        ], "children": [
            {"name": "Diamond", "components": [
                {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-200, -90],
                 "sizeDelta": [56, 56]}]},
            {"id": "moneyText", "name": "MoneyText", "components": [{"type": "RectTransform"}, {"type": "Text"}]}
        ]},
        {"template": "Templates/LevelEnd/Ladder", "name": "Ladder", "position": [0, 0, 0]}
    ]})");
    nlohmann::json& save = scene["entities"][1]["components"][1];
    save["money"] = money;
    save["earningLevel"] = earningLevel;
    return scene;
}

// A world stepped at 60 frames a second whose trace records are kept.
class LevelEndTest : public ::testing::Test {
protected:
    LevelEndTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "levelend-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        dataDir_ = pattern;
        world_ = makeWorld();
    }
    ~LevelEndTest() override {
        world_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }

    eng::World& world() { return *world_; }

    // Stores the level number and the highscore (negative: no key) before the scene loads.
    void storeProgress(int level, int highscore) {
        ProgressStores::of(*world_).prefs().setInt(FixedName::SceneSavedKey, level);
        if (highscore >= 0) ProgressStores::of(*world_).prefs().setInt(FixedName::HighscoreKey, highscore);
    }
    // Loads the scene, runs its first frame and starts play.
    void load(int money = 0, int earningLevel = 1) {
        for (const std::string& e : eng::SceneLoader::loadScene(*world_, "levelend-test", levelEndScene(money, earningLevel)))
            ADD_FAILURE() << e;
        frames(1);
        GameManager::instance->isPlaying = true;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) world_->step(1.0f / 60.0f);
    }
    void seconds(float duration) { frames(static_cast<int>(duration * 60.0f + 0.5f)); }

    LevelEndController& ladder() { return *LevelEndController::instance; }
    DiamondCollect& counter() { return *DiamondCollect::instance; }
    SaveManager& save() { return *SaveManager::instance; }
    EndBlockBehaviour* block(int points) {
        for (const auto& b : ladder().levelBlocks)
            if (b && b->myPoint == points) return b.get();
        return nullptr;
    }
    int storedHighscore() { return ProgressStores::of(*world_).prefs().getInt(FixedName::HighscoreKey, -1); }
    std::vector<nlohmann::json> ofKind(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        for (const auto& r : records_)
            if (r.value("kind", "") == kind) out.push_back(r);
        return out;
    }
    int haptics(const std::string& kind) const {
        int n = 0;
        for (const auto& r : ofKind("haptic")) n += r.value("pulse", "") == kind;
        return n;
    }
    size_t spritesFlying() { return world_->find(EntityName::Diamond)->transform().childCount(); }

private:
    std::unique_ptr<eng::World> makeWorld() {
        eng::WorldConfig config;
        config.contentDir = contentDir();
        config.dataDir = dataDir_;
        auto world = std::make_unique<eng::World>(config);
        world->setTraceOutput([this](const nlohmann::json& record) { records_.push_back(record); });
        world->system<eng::TweenSystem>();
        world->system<eng::ParticleSystem>();
        world->system<eng::AnimationSystem>();
        return world;
    }
    std::string dataDir_;
    std::vector<nlohmann::json> records_;
    std::unique_ptr<eng::World> world_;
};

}  // namespace levelendtest
