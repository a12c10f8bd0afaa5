#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"

// The dollar that floats up over a fight survivor: its money text leaves the dollar, rises a little
// and fades, and the dollar shrinks away (it stays, at scale 0, until the level reloads).
class DollarVisualBehaviour : public eng::Component {
public:
    eng::EntityRef childMoneyText;  // a world text inside the dollar

    static constexpr float kRise = 0.15f;
    static constexpr float kRiseSeconds = 1.9f;
    static constexpr float kShrinkAfter = 2.0f;
    static constexpr float kShrinkSeconds = 0.5f;

    void Start() override;
    static void Describe(eng::TypeBuilder<DollarVisualBehaviour>& b);
};
