#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Service.h"
#include "engine/graphics/Material.h"

// Owns the material the whole crowd draws with (so one colour change recolours every member) and
// the crowd's outline: shown from the first frame, hidden at the level end's colour areas.
class ColorSetManager : public eng::Component {
public:
    // The registered instance of the current world (the first live one).
    static constexpr eng::Service<ColorSetManager> instance{};

    eng::MaterialPtr stickmanMaterial;  // shared by every crowd member

    static constexpr float kShowSeconds = 0.7f;
    static constexpr float kHideSeconds = 0.8f;

    void EnableOutline();
    void DisableOutline();
    // The colour group nearest to the main camera (the first of equally near ones); null for none.
    eng::Transform* GetClosestColorGroup(const std::vector<eng::Entity*>& colorGroups) const;
    // Called at every colour-group exit but the last; the crowd keeps its colour.
    void SetStickmansRandomColor();

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    static void Describe(eng::TypeBuilder<ColorSetManager>& b);

private:
    void tweenOutline(float width, float seconds);
};
