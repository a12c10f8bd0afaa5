#include "game/meta/plusOneAnim.h"

#include "engine/ui/Text.h"
#include "game/meta/PopRiseFadeText.h"

void plusOneAnim::OnEnable() {
    txt = getComponent<eng::Text>();
    _Rect = &entity();
    PopRiseFadeText motion;
    motion.flashAlpha = kFlashAlpha;
    motion.flashSeconds = kFlashSeconds;
    motion.popSeconds = kPopSeconds;
    motion.rise = kRise;
    motion.riseSeconds = kRiseSeconds;
    motion.returnSeconds = kReturnSeconds;
    motion.fadeSeconds = kRiseSeconds;
    yPos = motion.play(*this, txt);
}

void plusOneAnim::Describe(eng::TypeBuilder<plusOneAnim>& b) {
    b.field("yPos", &plusOneAnim::yPos);
}
ENG_REGISTER_COMPONENT(plusOneAnim);
