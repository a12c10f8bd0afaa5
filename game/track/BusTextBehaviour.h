#pragma once
#include "engine/core/Component.h"

namespace eng {
class Text;
}

// A bus multiplier label: each time its entity is activated (a spawned copy at once) it pops up,
// rises by 4 and fades, then drops back and switches itself off.
class BusTextBehaviour : public eng::Component {
public:
    eng::EntityRef _Rect;     // the moving entity (its own), filled on activation
    float yPos = 0.0f;        // its world height when activated
    eng::Ref<eng::Text> txt;  // its text, filled on activation

    static constexpr float kFlashAlpha = 20.0f;  // above 1: the text stays opaque well into the fade
    static constexpr float kFlashSeconds = 0.1f;
    static constexpr float kPopSeconds = 0.3f;
    static constexpr float kShrinkSeconds = 1.9f;
    static constexpr float kRise = 4.0f;
    static constexpr float kRiseSeconds = 1.3f;
    static constexpr float kReturnSeconds = 0.01f;
    static constexpr float kFadeSeconds = 2.0f;

    void OnEnable() override;
    static void Describe(eng::TypeBuilder<BusTextBehaviour>& b);
};
