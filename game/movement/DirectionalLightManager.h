#pragma once
#include "engine/core/Component.h"
#include "engine/core/Service.h"

// Sits on the scene's directional light and turns it for the level end.
class DirectionalLightManager : public eng::Component {
public:
    // The registered instance of the current world (the first live one).
    static constexpr eng::Service<DirectionalLightManager> instance{};

    static constexpr float kLevelEndYaw = -130.0f;
    static constexpr float kTurnSeconds = 1.0f;

    // Turns the light to the level end's direction over a second.
    void RotateLight();

    void Awake() override;
    void OnDestroy() override;
    static void Describe(eng::TypeBuilder<DirectionalLightManager>& b);
};
