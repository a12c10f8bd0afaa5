#include "game/meta/PopRiseFadeText.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/meta/TextAlphaTween.h"

float PopRiseFadeText::play(eng::Component& owner, const eng::Ref<eng::Text>& text) const {
    eng::tween::kill(&owner.entity());  // a showing cut short must not play on into this one
    tweenTextAlpha(text, flashAlpha, flashSeconds);
    eng::Transform& t = owner.transform();
    const float startY = t.position().y;
    const glm::vec3 rest = t.localScale();
    t.setLocalScale(glm::vec3(0.0f));
    const eng::Ref<eng::Component> self(&owner);
    const eng::EntityRef shown(&owner.entity());
    auto pop = eng::tween::scaleTo(shown, rest, popSeconds);
    if (shrinkSeconds > 0.0f) {
        const float shrink = shrinkSeconds;
        pop.onComplete([self, shown, shrink] {
            if (self) eng::tween::scaleTo(shown, 0.0f, shrink);
        });
    }
    const float back = returnSeconds;
    eng::tween::localMoveY(shown, startY + rise, riseSeconds).onComplete([self, shown, startY, back] {
        if (!self) return;
        eng::tween::localMoveY(shown, startY, back).onComplete([self] {
            if (self) self->entity().setActive(false);
        });
    });
    tweenTextAlpha(text, 0.0f, fadeSeconds);
    return startY;
}
