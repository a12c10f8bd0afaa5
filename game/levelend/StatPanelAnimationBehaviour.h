#pragma once
#include "engine/core/Component.h"

// A stat panel of the arena fight that slides in from its side of the screen when it is shown.
class StatPanelAnimationBehaviour : public eng::Component {
public:
    static constexpr float kOffX = 180.0f;
    static constexpr float kSlideAfter = 0.1f;
    static constexpr float kSlideSeconds = 0.5f;

    bool Right = false;  // slides in from the right
    float initPosX = 0.0f;

    void Start() override;
    static void Describe(eng::TypeBuilder<StatPanelAnimationBehaviour>& b);
};
