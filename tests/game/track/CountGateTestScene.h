#pragma once
// Shared by the count-gate tests: the crowd's test scene (roster, managers, stackmen one unit apart
// along -z) plus the floating feedback text and the analytics core, stepped at 50 frames a second so
// every frame holds one physics step. The leader does not run by itself: tests move members into
// the track elements. Haptic pulses and trace records are kept for the tests to read.
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Haptics.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/WorldText.h"
#include "game/meta/RemindManager.h"
#include "game/publisher/VantorCore.h"
#include "game/track/BusBehaviour.h"
#include "tests/game/crowd/CrowdTestScene.h"

namespace gatetest {

constexpr float kFrame = 0.02f;

class CountGateTest : public crowdtest::CrowdTest {
protected:
    CountGateTest() {
        eng::setHapticPlayer([this](eng::HapticKind k) { pulses.push_back(k); });
        world().setTraceOutput([this](const nlohmann::json& r) { records.push_back(r); });
    }
    ~CountGateTest() override { eng::setHapticPlayer({}); }

    // The crowd of `placed` members, playing, with the feedback text; `extra` entities join the scene.
    void loadCrowd(int placed, const nlohmann::json& extra = nlohmann::json::array()) {
        nlohmann::json scene = crowdtest::crowdScene(placed, 0);
        scene["entities"].push_back(nlohmann::json::parse(R"({"name": "Analytics", "components": [{"type": "VantorCore"}]})"));
        scene["entities"].push_back(nlohmann::json::parse(R"({"name": "Remind", "components": [
            {"type": "RemindManager", "addedAmountText": "amount"}], "children": [
            {"id": "amount", "name": "Amount", "active": false, "components": [{"type": "WorldText"}]}]})"));
        for (const auto& e : extra) scene["entities"].push_back(e);
        for (const std::string& e : eng::SceneLoader::loadScene(world(), "gate-test", scene)) ADD_FAILURE() << e;
        ticks(1);
        PlayerMovement::instance->setEnabled(false);  // members move only when a test moves them
        startPlaying();
    }

    void ticks(int count) {
        for (int i = 0; i < count; ++i) world().step(kFrame);
    }
    void seconds(float duration) { ticks(static_cast<int>(duration / kFrame + 0.5f)); }

    // Builds a template (by asset path) or any entity JSON where a level would place it.
    eng::Entity* spawn(const std::string& path, const glm::vec3& position = glm::vec3(0.0f)) {
        nlohmann::json doc = {{"template", path}};
        return build(doc, position);
    }
    eng::Entity* build(const nlohmann::json& doc, const glm::vec3& position = glm::vec3(0.0f)) {
        std::vector<std::string> errors;
        eng::Entity* e = eng::SceneLoader::build(world(), "gate-test", doc, nullptr, errors);
        for (const std::string& err : errors) ADD_FAILURE() << err;
        if (e) e->transform().setPosition(position);
        return e;
    }

    // Puts a member at a spot (inside a track element's volume) and runs the physics step that sees it.
    void moveInto(eng::Entity* member, const glm::vec3& at) {
        ASSERT_NE(member, nullptr);
        member->transform().setPosition(at);
        ticks(1);
    }
    void moveAway(eng::Entity* member) {
        if (member) member->transform().setPosition(glm::vec3(0.0f, 0.0f, -50.0f));
    }

    // The floating feedback text as shown (empty while hidden).
    std::string feedbackText() {
        eng::Text* text = RemindManager::instance ? RemindManager::instance->addedAmountText.get() : nullptr;
        return text && text->entity().activeSelf() ? text->text : "";
    }
    int pulseCount(eng::HapticKind kind) const {
        int n = 0;
        for (eng::HapticKind k : pulses) n += k == kind;
        return n;
    }
    std::vector<nlohmann::json> recordsOf(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        for (const auto& r : records)
            if (r.value("kind", "") == kind) out.push_back(r);
        return out;
    }
    int failures() const {
        int n = 0;
        for (const auto& r : recordsOf("analytics")) n += r.value("type", "") == "level_failed";
        return n;
    }
    bool levelFailed() {
        eng::Entity* lose = world().find("Menu/MenuCanvas/LoseUI");
        return !GameManager::instance->isPlaying && lose && lose->activeSelf();
    }
    std::vector<std::string> memberNames() {
        std::vector<std::string> out;
        for (const eng::EntityRef& m : list())
            if (m) out.push_back(m->name());
        return out;
    }

    std::vector<eng::HapticKind> pulses;
    std::vector<nlohmann::json> records;
};

}  // namespace gatetest
