/*
 * Shows one short notice at a time on a reused text. Both public requests go through show(), which
 * words the text, puts it back at its resting place and starts a rise and a fade of equal length.
 * The rise tween is bound to the entity and doubles as the busy flag read by showing().
 */
#include "game/meta/MoneyWarningBehaviour.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/meta/GameTexts.h"
#include "game/meta/TextAlphaTween.h"

void MoneyWarningBehaviour::Awake() { instance.claim(*this); }

void MoneyWarningBehaviour::OnDestroy() { instance.release(*this); }

void MoneyWarningBehaviour::Start() {
    // A text assigned beforehand is kept; the component's own is only the fallback.
    if (!warningText) warningText = getComponent<eng::Text>();
    if (eng::Text* text = warningText.get()) text->setEnabled(false);
    if (auto* rect = getComponent<eng::RectTransform>()) initialPos = rect->anchoredPosition;
}

// Any tween bound to this entity counts as a showing notice, so another animation on it would
// block new notices while it runs.
bool MoneyWarningBehaviour::showing() const { return eng::tween::isTweening(&entity()); }

void MoneyWarningBehaviour::AdNotReadyText() { show(TextKey::AdNotReady); }

void MoneyWarningBehaviour::MoneyWarningText() { show(TextKey::NotEnoughMoney); }

void MoneyWarningBehaviour::show(const char* key) {
    if (showing()) return;
    const std::string line = GameTexts::text(key);
    eng::Text* text = warningText.get();
    auto* rect = getComponent<eng::RectTransform>();
    if (!text || !rect) {
        eng::log("notice '" + line + "' has no screen text to show on");
        return;
    }
    eng::trace("notice", {{"text", line}});
    text->text = line;
    // The last rise left the text 125 units up; without this reset each notice would start higher
    // than the one before.
    rect->anchoredPosition = initialPos;
    // Shown at once, then faded out while it rises.
    eng::tween::kill(text);
    text->setAlpha(1.0f);
    text->setEnabled(true);
    eng::Ref<eng::RectTransform> moved(rect);
    eng::tween::to([moved] { return moved->anchoredPosition.y; }, [moved](float y) { moved->anchoredPosition.y = y; },
                   initialPos.y + kRise, kRiseSeconds, &entity());
    eng::Ref<eng::Text> faded = warningText;
    // Switched off once clear; the check covers a text destroyed during the fade.
    tweenTextAlpha(warningText, 0.0f, kRiseSeconds).onComplete([faded] {
        if (faded) faded->setEnabled(false);
    });
}

void MoneyWarningBehaviour::Describe(eng::TypeBuilder<MoneyWarningBehaviour>& b) {
    b.field("warningText", &MoneyWarningBehaviour::warningText).field("initialPos", &MoneyWarningBehaviour::initialPos);
    b.op("AdNotReadyText", &MoneyWarningBehaviour::AdNotReadyText)
        .op("MoneyWarningText", &MoneyWarningBehaviour::MoneyWarningText);
}
ENG_REGISTER_COMPONENT(MoneyWarningBehaviour);
