#include "game/track/BusTextBehaviour.h"

#include "engine/ui/Text.h"

void BusTextBehaviour::OnEnable() {
    txt = getComponentInChildren<eng::Text>();
    _Rect = &entity();
    yPos = kMotion.play(*this, txt);
}

void BusTextBehaviour::Describe(eng::TypeBuilder<BusTextBehaviour>& b) {
    b.field("yPos", &BusTextBehaviour::yPos);
}
ENG_REGISTER_COMPONENT(BusTextBehaviour);
