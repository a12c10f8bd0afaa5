/*
 * Chains the motion by completion callbacks: a swell of 0.2 s, then the shrink together with the
 * 2.2 s fade, then deactivation about 2.4 s after the start. A rest scale of 1 swells to 2 and
 * comes back to 1.
 */
#include "game/meta/TextScaleAnim.h"

#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/meta/TextAlphaTween.h"

void TextScaleAnim::OnEnable() {
    eng::tween::kill(&entity());  // an activation cut short must not play on into this one
    txt = getComponent<eng::Text>();
    const glm::vec3 rest = transform().localScale();
    tweenTextAlpha(txt, 1.0f, kShowSeconds);
    eng::Ref<TextScaleAnim> self(this);
    eng::tween::scaleTo(this, rest + glm::vec3(kSwell), kSwellSeconds).onComplete([self, rest] {
        if (!self) return;
        eng::tween::scaleTo(self.get(), rest, kSwellSeconds);
        auto deactivate = [self] {
            if (self) self->entity().setActive(false);
        };
        if (self->txt) {
            tweenTextAlpha(self->txt, 0.0f, kFadeSeconds).onComplete(deactivate);
        } else {
            // With no text there is nothing to fade, but the entity must still go inactive after
            // the same time.
            eng::tween::wait(kFadeSeconds, self.get()).onComplete(deactivate);
        }
    });
}

void TextScaleAnim::Describe(eng::TypeBuilder<TextScaleAnim>&) {}
ENG_REGISTER_COMPONENT(TextScaleAnim);
