#pragma once
#include <string>

#include "engine/core/Component.h"

namespace eng {
class World;
}

// The look of a level: its template names one of the themes in LevelThemes (floor colour and
// pattern, rail colour, finish floor, sky gradient and fog), which recolours the shared floor,
// rail and finish materials and sets the level's sky when the template is spawned. Consecutive
// levels name different themes, so no two in a row look alike.
class LevelTheme : public eng::Component {
public:
    std::string theme;

    static constexpr const char* kThemesAsset = "LevelThemes";
    static constexpr const char* kFloorMaterial = "Materials/Floor";
    static constexpr const char* kRailMaterial = "Materials/Rail";
    static constexpr const char* kFinishMaterial = "Materials/FinishFloor";

    void Awake() override;
    // Applies the theme named `name` to the world's materials and `owner`'s sky; false (logged,
    // nothing changed) when LevelThemes has no such theme.
    static bool apply(eng::World& world, eng::Entity& owner, const std::string& name);
    static void Describe(eng::TypeBuilder<LevelTheme>& b);
};
