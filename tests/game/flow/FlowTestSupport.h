#pragma once
// Shared by the level-flow tests: one app run on the real content with a scratch data folder, the run's
// trace records, and the reset of the process-wide service switches between tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "game/common/Vocabulary.h"
#include "game/flow/LaunchOptions.h"
#include "game/flow/ProgressStores.h"
#include "game/flow/SceneManagement.h"
#include "game/publisher/AdMediation.h"
#include "game/publisher/BRAdvertisementManager.h"
#include "game/publisher/PublisherRun.h"
#include "game/publisher/RemoteConfig.h"
#include "tests/support/TestWorld.h"

namespace flowtest {

using ::testsupport::contentDir;

// A scratch folder, removed with everything in it at the end of the test.
using TempDir = ::testsupport::TempDir;

// One run of the app: a world on the packaged content, stepped at 60 frames a second.
class GameRun {
public:
    explicit GameRun(const std::string& dataDir, const std::string& content = contentDir())
        : world_(testsupport::makeWorld(dataDir, content)) {
        world_->setTraceOutput([this](const nlohmann::json& record) { records_.push_back(record); });
    }

    eng::World& world() { return *world_; }

    // Starts the app from the boot scene and runs until the level scene has had its first frame.
    void boot() {
        ASSERT_TRUE(world_->loadSceneNow("Boot"));
        frames(2);
        ASSERT_EQ(world_->sceneName(), FixedName::GameScene);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) world_->step(1.0f / 60.0f);
    }
    void seconds(float duration) { frames(static_cast<int>(duration * 60.0f + 0.5f)); }
    // Reloads the level scene the way the panels' controls do, and runs its first frame.
    void reload() {
        SceneManagement::load();
        frames(2);
    }

    void setStoredLevel(int level) { ProgressStores::of(*world_).prefs().setInt(FixedName::SceneSavedKey, level); }
    int storedLevel() { return ProgressStores::of(*world_).prefs().getInt(FixedName::SceneSavedKey, 0); }

    // The level template spawned by the current level scene, or null.
    eng::Entity* spawnedLevel() {
        eng::Entity* manager = world_->find(EntityName::SceneManager);
        SceneManagement* scene = manager ? manager->getComponent<SceneManagement>() : nullptr;
        return scene ? scene->level.get() : nullptr;
    }
    std::string spawnedLevelName() {
        eng::Entity* level = spawnedLevel();
        return level ? level->name() : "(none)";
    }

    // Trace records of one kind, and shorthands for the ones the tests count.
    std::vector<nlohmann::json> records(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        for (const auto& r : records_)
            if (r.value("kind", "") == kind) out.push_back(r);
        return out;
    }
    int count(const std::string& kind, const std::string& key, const std::string& value) const {
        int n = 0;
        for (const auto& r : records(kind))
            if (r.contains(key) && r[key].is_string() && r[key].get<std::string>() == value) ++n;
        return n;
    }
    int analytics(const std::string& type) const { return count("analytics", "type", type); }
    int review(const std::string& op) const { return count("review", "op", op); }
    bool logged(const std::string& part) const {
        for (const auto& r : records("log"))
            if (r.value("msg", "").find(part) != std::string::npos) return true;
        return false;
    }
    void clearRecords() { records_.clear(); }

private:
    std::unique_ptr<eng::World> world_;
    std::vector<nlohmann::json> records_;
};

// Every flow test starts from a fresh data folder.
class FlowTest : public ::testing::Test {
protected:
    // Remote values for a run that has not booted yet, as the publisher's configuration would hold them.
    static void setRemote(GameRun& run, const std::string& json) {
        std::string error;
        ASSERT_TRUE(RemoteConfig::setOverrideJson(run.world(), json, error)) << error;
    }

    TempDir data;
};

}  // namespace flowtest
