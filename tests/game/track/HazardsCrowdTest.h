#pragma once
// Shared by the tests of hazards that act on the crowd: the crowd's test scene (roster, managers and
// stackmen one unit apart along -z), stepped at 50 frames a second, with the haptic pulses recorded.
#include <string>
#include <vector>

#include "engine/core/Haptics.h"
#include "tests/game/crowd/CrowdTestScene.h"
#include "tests/game/track/HazardsTestWorld.h"

namespace hazardtest {

class HazardCrowdTest : public crowdtest::CrowdTest {
protected:
    HazardCrowdTest() {
        eng::setHapticPlayer([this](eng::HapticKind k) { pulses.push_back(k); });
    }
    ~HazardCrowdTest() override { eng::setHapticPlayer({}); }

    // Frames of kFrame (the crowd fixture's own frames() runs at 60 a second).
    void ticks(int count) {
        for (int i = 0; i < count; ++i) world().step(kFrame);
    }
    eng::Entity* spawn(const std::string& path, const glm::vec3& position = glm::vec3(0.0f)) {
        return buildTemplate(world(), path, position);
    }
    int count(eng::HapticKind kind) const {
        int n = 0;
        for (eng::HapticKind k : pulses) n += k == kind;
        return n;
    }
    bool levelFailed() {
        eng::Entity* lose = world().find("Menu/MenuCanvas/LoseUI");
        return !GameManager::instance->isPlaying && lose && lose->activeSelf();
    }

    std::vector<eng::HapticKind> pulses;
};

}  // namespace hazardtest
