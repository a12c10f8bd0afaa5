/*
 * Moves the button along x with tweens on its RectTransform. Start slides it in; Update polls the
 * GameManager until play begins, then slides it out, and the component is disabled when that tween
 * completes. HideButton takes the same way out without waiting for play.
 */
#include "game/meta/SlideButtonBehaviour.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameManager.h"

eng::RectTransform* SlideButtonBehaviour::rect() const { return getComponent<eng::RectTransform>(); }

void SlideButtonBehaviour::slideTo(float x, float seconds, bool disableWhenDone) {
    eng::RectTransform* r = rect();
    if (!r) {
        eng::log("slide button '" + name() + "' has no RectTransform; it does not slide");
        return;
    }
    eng::Ref<eng::RectTransform> target(r);
    // The rect is passed as the tween's owner, which is what Update kills the slide by.
    auto slide = eng::tween::to([target] { return target->anchoredPosition.x; },
                                [target](float v) { target->anchoredPosition.x = v; }, x, seconds, r);
    if (!disableWhenDone) return;
    eng::Ref<SlideButtonBehaviour> self(this);
    slide.onComplete([self] {
        if (self) self->setEnabled(false);
    });
}

void SlideButtonBehaviour::Start() { slideTo(kShownX, kSlideInSeconds, false); }

void SlideButtonBehaviour::Update() {
    GameManager* game = GameManager::instance.get();
    if (slidingOut_ || !game || !game->isPlaying) return;
    // Once, at the first frame of play: whatever slide is under way stops where it is.
    slidingOut_ = true;
    // Play can begin within the 0.5 s slide-in; without this, two tweens would write x at once.
    if (eng::RectTransform* r = rect()) eng::tween::kill(r, false);
    slideTo(kHiddenX, kSlideOutSeconds, true);
}

void SlideButtonBehaviour::HideButton() { slideTo(kHiddenX, kSlideOutSeconds, true); }

void SlideButtonBehaviour::Describe(eng::TypeBuilder<SlideButtonBehaviour>& b) {
    b.op("HideButton", &SlideButtonBehaviour::HideButton);
}
ENG_REGISTER_COMPONENT(SlideButtonBehaviour);
