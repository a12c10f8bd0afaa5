#include "game/track/BusTextBehaviour.h"

#include "engine/ui/Text.h"
#include "game/meta/PopRiseFadeText.h"

void BusTextBehaviour::OnEnable() {
    txt = getComponentInChildren<eng::Text>();
    _Rect = &entity();
    PopRiseFadeText motion;
    motion.flashAlpha = kFlashAlpha;
    motion.flashSeconds = kFlashSeconds;
    motion.popSeconds = kPopSeconds;
    motion.shrinkSeconds = kShrinkSeconds;
    motion.rise = kRise;
    motion.riseSeconds = kRiseSeconds;
    motion.returnSeconds = kReturnSeconds;
    motion.fadeSeconds = kFadeSeconds;
    yPos = motion.play(*this, txt);
}

void BusTextBehaviour::Describe(eng::TypeBuilder<BusTextBehaviour>& b) {
    b.field("yPos", &BusTextBehaviour::yPos);
}
ENG_REGISTER_COMPONENT(BusTextBehaviour);
