#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "game/meta/PopRiseFadeText.h"

namespace eng {
class Text;
}

// A world text that pops up, rises and fades each time its entity is activated, then deactivates
// it again so the next activation replays the motion.
class plusOneAnim : public eng::Component {
public:
    eng::EntityRef _Rect;     // the moving entity (its own), filled on activation
    float yPos = 0.0f;        // its world y when activated
    eng::Ref<eng::Text> txt;  // its text, filled on activation

    // Pops up, rises by 4 in 2 s and fades meanwhile.
    static constexpr PopRiseFadeText kMotion{};

    void OnEnable() override;
    static void Describe(eng::TypeBuilder<plusOneAnim>& b);
};
