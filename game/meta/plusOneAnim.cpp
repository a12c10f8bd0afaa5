#include "game/meta/plusOneAnim.h"

#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/meta/TextAlphaTween.h"

void plusOneAnim::OnEnable() {
    eng::tween::kill(&entity());  // an activation cut short must not play on into this one
    txt = getComponent<eng::Text>();
    _Rect = &entity();
    tweenTextAlpha(txt, kFlashAlpha, kFlashSeconds);
    // The rise and the return are in the badge's own space, so the rest height is taken there too.
    yPos = transform().localPosition().y;
    const glm::vec3 rest = transform().localScale();
    transform().setLocalScale(glm::vec3(0.0f));
    eng::tween::scaleTo(this, rest, kPopSeconds);
    eng::Ref<plusOneAnim> self(this);
    eng::tween::localMoveY(_Rect, yPos + kRise, kRiseSeconds).onComplete([self] {
        if (!self) return;
        eng::tween::localMoveY(self->_Rect, self->yPos, kReturnSeconds).onComplete([self] {
            if (self) self->entity().setActive(false);
        });
    });
    tweenTextAlpha(txt, 0.0f, kRiseSeconds);
}

void plusOneAnim::Describe(eng::TypeBuilder<plusOneAnim>& b) {
    b.field("yPos", &plusOneAnim::yPos);
}
ENG_REGISTER_COMPONENT(plusOneAnim);
