#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "game/meta/PopRiseFadeText.h"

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

    // Pops up and shrinks away over 1.9 s while it rises by 4 in 1.3 s and fades over 2 s.
    static constexpr PopRiseFadeText kMotion{.shrinkSeconds = 1.9f, .riseSeconds = 1.3f};

    void OnEnable() override;
    static void Describe(eng::TypeBuilder<BusTextBehaviour>& b);
};
