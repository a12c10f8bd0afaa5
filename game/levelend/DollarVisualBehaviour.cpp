/*
 * Plays once from Start, with no per-frame code: tweens carry the whole effect. The text's rise
 * and fade run together for 1.9 seconds, and the dollar's shrink starts at 2.0, so the text has
 * finished before the dollar goes.
 */
#include "game/levelend/DollarVisualBehaviour.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/WorldText.h"

void DollarVisualBehaviour::Start() {
    if (eng::Entity* text = childMoneyText.get()) {
        // Detached first, so the dollar's later scaling cannot shrink the text and the rise is
        // measured in world space.
        text->transform().setParent(nullptr, true);
        eng::tween::moveY(text, text->transform().position().y + kRise, kRiseSeconds);
        if (auto* words = text->getComponent<eng::WorldText>()) {
            eng::Ref<eng::WorldText> faded(words);
            eng::tween::to([faded] { return faded ? faded->alpha() : 0.0f; },
                           [faded](float a) {
                               if (faded) faded->setAlpha(a);
                           },
                           0.0f, kRiseSeconds, text);
        }
    }
    eng::tween::scaleTo(this, 0.0f, kShrinkSeconds).delay(kShrinkAfter);
}

void DollarVisualBehaviour::Describe(eng::TypeBuilder<DollarVisualBehaviour>& b) {
    b.field("childMoneyText", &DollarVisualBehaviour::childMoneyText);
}
ENG_REGISTER_COMPONENT(DollarVisualBehaviour);
