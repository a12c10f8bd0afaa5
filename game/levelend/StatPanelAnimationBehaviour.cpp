/*
 * Puts a UI panel off its laid-out x at the start and tweens it back after a short delay.
 */
#include "game/levelend/StatPanelAnimationBehaviour.h"

#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

void StatPanelAnimationBehaviour::Start() {
    auto* rect = getComponent<eng::RectTransform>();
    if (!rect) return;
    // The laid-out x is the tween's target, so it is read before being overwritten: a panel at 20
    // with Right set jumps to 180, then returns to 20.
    initPosX = rect->anchoredPosition.x;
    rect->anchoredPosition.x = Right ? kOffX : -kOffX;
    eng::Ref<eng::RectTransform> panel(rect);
    eng::tween::to([panel] { return panel->anchoredPosition.x; }, [panel](float x) { panel->anchoredPosition.x = x; },
                   initPosX, kSlideSeconds, rect)
        .delay(kSlideAfter);
}

void StatPanelAnimationBehaviour::Describe(eng::TypeBuilder<StatPanelAnimationBehaviour>& b) {
    b.field("Right", &StatPanelAnimationBehaviour::Right);
}
ENG_REGISTER_COMPONENT(StatPanelAnimationBehaviour);
