/*
 * Answers the page's questions as JSON text, built afresh from the live game on each call, so
 * nothing is cached between calls. Button positions are divided by the screen's size, so they hold
 * at any canvas resolution, while the insets come with the screen size they are measured against.
 */
#include "app/web/PageProbe.h"

#include <nlohmann/json.hpp>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/flow/SaveManager.h"
#include "game/flow/SceneManagement.h"

namespace PageProbe {

std::string insets(eng::World& world) {
    const eng::ScreenInsets& in = eng::UISystem::of(world).screenInsets();
    return nlohmann::json{{"left", in.left}, {"right", in.right}, {"top", in.top}, {"bottom", in.bottom},
                          {"screen", {world.input().screenWidth(), world.input().screenHeight()}}}
        .dump();
}

std::string progress(eng::World&) {
    SaveManager* save = SaveManager::instance.get();
    if (!save) return "{}";
    // The level comes from SceneManagement and the rest from the live SaveManager. Upgrades are
    // told apart by position alone, so their order must stay.
    const nlohmann::json out = {{"level", SceneManagement::loadLastIndex()},
                                {"money", save->money},
                                {"upgrades", {save->earningLevel, save->StackLevel, save->attackLevel, save->defenceLevel}}};
    return out.dump();
}

std::string buttons(eng::World& world) {
    nlohmann::json out = nlohmann::json::array();
    const float w = static_cast<float>(world.input().screenWidth());
    const float h = static_cast<float>(world.input().screenHeight());
    for (eng::Entity* e : world.entities()) {
        eng::Button* button = e->getComponent<eng::Button>();
        eng::RectTransform* rect = e->getComponent<eng::RectTransform>();
        if (!button || !rect || !button->canClick()) continue;
        const auto screen = rect->screenRect();
        // A button without a screen rectangle has no position to report and is left out.
        if (!screen) continue;
        const glm::vec2 c = screen->center();
        // Screen y grows upward while the page counts from the top, so y is flipped and max.y
        // gives the upper edge. On a screen 1000 high, a rectangle from 100 to 300 gets centre 0.8
        // and bounds 0.7 to 0.9.
        out.push_back({{"name", e->name()},
                       {"x", c.x / w},
                       {"y", 1.0f - c.y / h},
                       {"rect", {screen->min.x / w, 1.0f - screen->max.y / h, screen->max.x / w, 1.0f - screen->min.y / h}}});
    }
    return out.dump();
}

}  // namespace PageProbe
