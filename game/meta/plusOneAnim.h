#pragma once
#include "engine/core/Component.h"

namespace eng {
class Text;
}

// A world text that pops up, rises and fades each time its entity is activated, then deactivates
// it again so the next activation replays the motion.
class plusOneAnim : public eng::Component {
public:
    eng::EntityRef _Rect;     // the moving entity (its own), filled on activation
    float yPos = 0.0f;        // its rest height (local y) when activated
    eng::Ref<eng::Text> txt;  // its text, filled on activation

    static constexpr float kFlashAlpha = 20.0f;  // above 1: the text stays opaque well into the fade
    static constexpr float kFlashSeconds = 0.1f;
    static constexpr float kPopSeconds = 0.3f;
    static constexpr float kRise = 4.0f;
    static constexpr float kRiseSeconds = 2.0f;
    static constexpr float kReturnSeconds = 0.01f;

    void OnEnable() override;
    static void Describe(eng::TypeBuilder<plusOneAnim>& b);
};
