#include "game/meta/PopRiseFadeText.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/meta/TextAlphaTween.h"

void PopRiseFadeText::OnEnable() {
    eng::tween::kill(&entity());  // a showing cut short must not play on into this one
    txt = textOnChild_ ? getComponentInChildren<eng::Text>() : getComponent<eng::Text>();
    _Rect = &entity();
    tweenTextAlpha(txt, motion_.flashAlpha, motion_.flashSeconds);
    // The rise and the return are in the parent's space, so the rest height is taken there too.
    yPos = transform().localPosition().y;
    const glm::vec3 rest = transform().localScale();
    transform().setLocalScale(glm::vec3(0.0f));
    const eng::Ref<PopRiseFadeText> self(this);
    auto pop = eng::tween::scaleTo(_Rect, rest, motion_.popSeconds);
    if (motion_.shrinkSeconds > 0.0f) {
        pop.onComplete([self] {
            if (self) eng::tween::scaleTo(self->_Rect, 0.0f, self->motion_.shrinkSeconds);
        });
    }
    eng::tween::localMoveY(_Rect, yPos + motion_.rise, motion_.riseSeconds).onComplete([self] {
        if (!self) return;
        eng::tween::localMoveY(self->_Rect, self->yPos, self->motion_.returnSeconds).onComplete([self] {
            if (self) self->entity().setActive(false);
        });
    });
    tweenTextAlpha(txt, 0.0f, motion_.fadeSeconds);
}
