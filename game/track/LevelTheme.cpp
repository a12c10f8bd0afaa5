/*
 * Looks up a named theme in a JSON asset and copies its values onto shared materials and onto the
 * owner's sky component. Awake starts this for the component's own theme, while apply is static
 * and works for any world and owner. The two helpers check type and range before they write their
 * output, so each key stands alone: a missing or bad one is skipped and the rest still take
 * effect.
 */
#include "game/track/LevelTheme.h"

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/graphics/Environment.h"
#include "engine/graphics/MaterialLibrary.h"

namespace {

// A colour written as [r, g, b] or [r, g, b, a] with numbers in 0..1; false for anything else.
bool colourOf(const nlohmann::json& theme, const char* key, glm::vec4& out) {
    const auto it = theme.find(key);
    if (it == theme.end() || !it->is_array() || it->size() < 3 || it->size() > 4) return false;
    // Starting from ones makes a missing alpha opaque: [0.2, 0.4, 0.6] gives (0.2, 0.4, 0.6, 1).
    glm::vec4 c(1.0f);
    for (size_t i = 0; i < it->size(); ++i) {
        if (!(*it)[i].is_number()) return false;
        const float v = (*it)[i].get<float>();
        // Written as a negated range test so that NaN, which fails every comparison, is rejected
        // too.
        if (!(v >= 0.0f && v <= 1.0f)) return false;
        c[static_cast<int>(i)] = v;
    }
    out = c;
    return true;
}

bool numberOf(const nlohmann::json& theme, const char* key, float low, float high, float& out) {
    const auto it = theme.find(key);
    if (it == theme.end() || !it->is_number()) return false;
    const float v = it->get<float>();
    // Both limits are allowed values, and `out` keeps its old value on failure.
    if (!(v >= low && v <= high)) return false;
    out = v;
    return true;
}

}  // namespace

void LevelTheme::Awake() {
    if (!theme.empty()) apply(world(), entity(), theme);
}

bool LevelTheme::apply(eng::World& world, eng::Entity& owner, const std::string& name) {
    std::string error;
    const nlohmann::json* themes = world.assets().json(kThemesAsset, &error);
    // The order matters: contains must come before the lookup, because operator[] on a const JSON
    // object requires the key to exist.
    if (!themes || !themes->is_object() || !themes->contains(name) || !(*themes)[name].is_object()) {
        eng::log("level theme '" + name + "': not in " + kThemesAsset + (error.empty() ? "" : " (" + error + ")") +
                 "; the level keeps the usual look");
        return false;
    }
    const nlohmann::json& t = (*themes)[name];
    auto& materials = world.system<eng::MaterialLibrary>();
    // Scratch values shared by all the reads below; they are used only after a helper has returned
    // true.
    glm::vec4 colour;
    float value = 0.0f;
    if (eng::MaterialPtr floor = materials.get(kFloorMaterial)) {
        if (colourOf(t, "floor", colour)) floor->setColor(colour);
        if (numberOf(t, "floorPattern", 0.0f, 3.0f, value)) floor->setFloat("_FloorPattern", value);
        if (numberOf(t, "floorTone", -1.0f, 1.0f, value)) floor->setFloat("_FloorTone", value);
        if (numberOf(t, "cell", 0.1f, 10.0f, value)) floor->setFloat("_CheckerSize", value);
    }
    if (eng::MaterialPtr rail = materials.get(kRailMaterial); rail && colourOf(t, "rail", colour)) rail->setColor(colour);
    if (eng::MaterialPtr finish = materials.get(kFinishMaterial)) {
        if (colourOf(t, "finish", colour)) finish->setColor(colour);
        // The finish floor reads the same "floorTone" key as the main floor, so one entry tones
        // both.
        if (numberOf(t, "floorTone", -1.0f, 1.0f, value)) finish->setFloat("_FloorTone", value);
    }
    eng::Environment* sky = owner.getComponent<eng::Environment>();
    if (!sky) sky = owner.addComponent<eng::Environment>();
    if (colourOf(t, "skyTop", colour)) sky->skyTop = colour;
    if (colourOf(t, "skyHorizon", colour)) sky->skyHorizon = colour;
    if (const auto fog = t.find("fog"); fog != t.end() && fog->is_array() && fog->size() == 2 && (*fog)[0].is_number() &&
                                        (*fog)[1].is_number()) {
        const glm::vec2 f((*fog)[0].get<float>(), (*fog)[1].get<float>());
        // The first distance may be 0 but must be below the second: [10, 40] is taken, while [40,
        // 10] leaves the fog as it was.
        if (f.x >= 0.0f && f.y > f.x) sky->fog = f;
    }
    // True means the theme was found, even if none of its keys was usable.
    return true;
}

void LevelTheme::Describe(eng::TypeBuilder<LevelTheme>& b) { b.field("theme", &LevelTheme::theme); }
ENG_REGISTER_COMPONENT(LevelTheme);
