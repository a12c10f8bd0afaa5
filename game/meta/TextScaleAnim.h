#pragma once
#include "engine/core/Component.h"

namespace eng {
class Text;
}

// A screen text that swells and fades each time its entity is activated, then deactivates it
// again so the next activation replays the motion.
class TextScaleAnim : public eng::Component {
public:
    eng::Ref<eng::Text> txt;  // its text, filled on activation

    static constexpr float kShowSeconds = 0.01f;
    static constexpr float kSwell = 1.0f;  // added to the rest scale on every axis
    static constexpr float kSwellSeconds = 0.2f;
    static constexpr float kFadeSeconds = 2.2f;

    void OnEnable() override;
    static void Describe(eng::TypeBuilder<TextScaleAnim>& b);
};
