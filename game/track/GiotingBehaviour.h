#pragma once
#include "engine/core/Component.h"

// A guillotine of two blades that drop in turn, for as long as it exists. Each turn lasts 4 s: the
// blade drops by 1 (1 s, in-elastic), stays down for 2 s and rises again (1 s). The blades carry the
// tag "obstacle"; the guillotine itself kills nobody.
class GiotingBehaviour : public eng::Component {
public:
    eng::EntityRef gioOne;  // the two blades
    eng::EntityRef gioTwo;
    int order = 0;          // which blade moves next: 0 = gioOne, any other value = gioTwo

    static constexpr float kDropHeight = 1.0f;
    static constexpr float kDropSeconds = 1.0f;
    static constexpr float kDownSeconds = 2.0f;
    static constexpr float kRiseSeconds = 1.0f;

    // One blade's turn; the next turn follows by itself.
    void DoGiotinAction();

    void Start() override;
    static void Describe(eng::TypeBuilder<GiotingBehaviour>& b);

private:
    void raiseBlade(eng::EntityRef blade, bool wasFirst);
};
