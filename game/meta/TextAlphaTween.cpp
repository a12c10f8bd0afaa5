/*
 * Drives the text's alpha through its getter and setter with the text as owner; an empty handle
 * gives an empty builder.
 */
#include "game/meta/TextAlphaTween.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"

eng::TweenBuilder<float> tweenTextAlpha(const eng::Ref<eng::Text>& text, float alpha, float duration) {
    eng::Text* shown = text.get();
    if (!shown) return {};
    return eng::tween::to([text] { return text->alpha(); }, [text](float a) { text->setAlpha(a); }, alpha, duration,
                          shown);
}
