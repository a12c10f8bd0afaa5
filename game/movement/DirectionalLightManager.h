#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

// Sits on the scene's directional light and turns it for the level end.
class DirectionalLightManager : public eng::Component {
public:
    // The registered instance (the first live one).
    static eng::Ref<DirectionalLightManager> instance;

    static constexpr float kLevelEndYaw = -130.0f;
    static constexpr float kTurnSeconds = 1.0f;

    // Turns the light to the level end's direction over a second.
    void RotateLight();

    void Awake() override;
    static void Describe(eng::TypeBuilder<DirectionalLightManager>& b);
};
