#pragma once
#include "engine/core/Component.h"

// A panel whose image fades in when it first appears.
class PanelFadeAnimation : public eng::Component {
public:
    static constexpr float kShownAlpha = 0.83f;
    static constexpr float kFadeSeconds = 1.6f;

    void Start() override;
    static void Describe(eng::TypeBuilder<PanelFadeAnimation>& b);
};
