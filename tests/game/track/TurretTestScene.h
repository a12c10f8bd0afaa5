#pragma once
// Shared by the turret, colour-group and clash tests: the count-gate test scene (crowd, managers,
// feedback text, analytics; 50 frames a second, members moved by the tests) plus the crowd's colour
// manager, and helpers to reach the parts of a packaged colour group and to count the bullets fired.
#include <set>
#include <string>

#include "game/colour/ColorSetManager.h"
#include "game/flow/SceneManagement.h"
#include "game/flow/ProgressStores.h"
#include "game/common/Vocabulary.h"
#include "tests/game/track/CountGateTestScene.h"

namespace turrettest {

class TurretTest : public gatetest::CountGateTest {
protected:
    TurretTest() = default;

    // The crowd (blue, the crowd material's colour) with the colour manager; the level number is
    // stored first, as the level flow does before a level scene loads.
    void loadColourCrowd(int placed, int level = 1) {
        ProgressStores::of(world()).prefs().setInt(FixedName::SceneSavedKey, level);
        loadCrowd(placed, nlohmann::json::array({nlohmann::json::parse(
                              R"({"name": "Colours", "components": [{"type": "ColorSetManager", "stickmanMaterial": "Materials/Crowd"}]})")}));
    }
    // A packaged colour group (red left, blue right; or red, blue, green) at track position z.
    eng::Entity* spawnGroup(const std::string& path, float z) {
        eng::Entity* group = spawn(path, glm::vec3(0.0f, 0.0f, z));
        ticks(1);  // first frames of its parts
        return group;
    }
    static eng::Entity* part(eng::Entity* root, const std::string& path) {
        eng::Transform* t = root ? root->transform().find(path) : nullptr;
        return t ? &t->entity() : nullptr;
    }
    static glm::vec3 at(eng::Entity* root, const std::string& path, const glm::vec3& offset = glm::vec3(0.0f)) {
        eng::Entity* e = part(root, path);
        return e ? e->transform().position() + offset : glm::vec3(0.0f, 0.0f, -99.0f);
    }

    // Steps frames while noting every bullet alive in any of them.
    void ticksCountingBullets(int count) {
        for (int i = 0; i < count; ++i) {
            ticks(1);
            noteBullets();
        }
    }
    void noteBullets() {
        for (eng::Entity* e : world().entities())
            if (e->name() == "Bullet") bulletsSeen.insert((static_cast<unsigned long long>(e->id().index) << 32) | e->id().generation);
    }
    std::set<unsigned long long> bulletsSeen;
};

}  // namespace turrettest
