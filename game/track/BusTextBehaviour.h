#pragma once
#include "game/meta/PopRiseFadeText.h"

// A bus multiplier label (its text on a child): each time its entity is activated (a spawned copy at
// once) it pops up and shrinks away over 1.9 s while it rises by 4 in 1.3 s and fades over 2 s, then
// drops back and switches itself off.
class BusTextBehaviour : public PopRiseFadeText {
public:
    BusTextBehaviour() : PopRiseFadeText(Motion{.shrinkSeconds = 1.9f, .riseSeconds = 1.3f}, true) {}
    static void Describe(eng::TypeBuilder<BusTextBehaviour>& b) { describeFields(b); }
};
