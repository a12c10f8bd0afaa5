#include "game/track/BusTextBehaviour.h"

#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"

namespace {

void tweenAlpha(const eng::Ref<eng::Text>& text, float alpha, float seconds) {
    eng::Text* shown = text.get();
    if (!shown) return;
    eng::tween::to([text] { return text->alpha(); }, [text](float a) { text->setAlpha(a); }, alpha, seconds, shown);
}

}  // namespace

void BusTextBehaviour::OnEnable() {
    eng::tween::kill(&entity());  // a showing cut short must not play on into this one
    txt = getComponentInChildren<eng::Text>();
    _Rect = &entity();
    tweenAlpha(txt, kFlashAlpha, kFlashSeconds);
    yPos = transform().position().y;
    const glm::vec3 rest = transform().localScale();
    transform().setLocalScale(glm::vec3(0.0f));
    eng::Ref<BusTextBehaviour> self(this);
    eng::tween::scaleTo(_Rect, rest, kPopSeconds).onComplete([self] {
        if (self) eng::tween::scaleTo(self->_Rect, 0.0f, kShrinkSeconds);
    });
    eng::tween::localMoveY(_Rect, yPos + kRise, kRiseSeconds).onComplete([self] {
        if (!self) return;
        eng::tween::localMoveY(self->_Rect, self->yPos, kReturnSeconds).onComplete([self] {
            if (self) self->entity().setActive(false);
        });
    });
    tweenAlpha(txt, 0.0f, kFadeSeconds);
}

void BusTextBehaviour::Describe(eng::TypeBuilder<BusTextBehaviour>& b) {
    b.field("yPos", &BusTextBehaviour::yPos);
}
ENG_REGISTER_COMPONENT(BusTextBehaviour);
