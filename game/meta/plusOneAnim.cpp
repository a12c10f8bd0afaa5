#include "game/meta/plusOneAnim.h"

#include "engine/ui/Text.h"

void plusOneAnim::OnEnable() {
    txt = getComponent<eng::Text>();
    _Rect = &entity();
    yPos = kMotion.play(*this, txt);
}

void plusOneAnim::Describe(eng::TypeBuilder<plusOneAnim>& b) {
    b.field("yPos", &plusOneAnim::yPos);
}
ENG_REGISTER_COMPONENT(plusOneAnim);
