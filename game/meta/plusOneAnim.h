#pragma once
#include "game/meta/PopRiseFadeText.h"

// The "+N" world text: it pops up, rises by 4 in 2 s and fades meanwhile each time its entity is
// activated.
class plusOneAnim : public PopRiseFadeText {
public:
    plusOneAnim() : PopRiseFadeText(Motion{}, false) {}
    static void Describe(eng::TypeBuilder<plusOneAnim>& b) { describeFields(b); }
};
