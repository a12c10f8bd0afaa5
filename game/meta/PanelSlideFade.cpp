/*
 * Drives a panel's way in and way out with one tween. The first enable records rest positions,
 * alphas and touch settings, and every later motion is computed from those records rather than
 * from the current state. Show() works by switching the entity on, which triggers OnEnable; Hide()
 * runs the same move() outwards and switches the entity off at its end. hiding_ tells a leaving
 * panel from one that is arriving or at rest.
 */
#include "game/meta/PanelSlideFade.h"

#include <memory>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// Run only once, because after a Hide() the alphas are 0 and touches are off, and learning again
// would store those as the rest state. Content added later is therefore not animated.
void PanelSlideFade::learnContent() {
    learned_ = true;
    std::vector<eng::Image*> images;
    entity().getComponentsInChildren(images, true);
    for (eng::Image* image : images) blockers_.push_back({image, nullptr, image->raycastTarget});
    std::vector<eng::Button*> buttons;
    entity().getComponentsInChildren(buttons, true);
    for (eng::Button* button : buttons) blockers_.push_back({nullptr, button, button->enabled()});
    // A dim authored visible fades with the content; one authored clear has a fade of its own.
    if (eng::Image* dim = getComponent<eng::Image>(); dim && dim->alpha() > 0.0f)
        inks_.push_back({dim, nullptr, dim->alpha()});
    for (const eng::EntityRef& childRef : transform().children()) {
        eng::Entity* child = childRef.get();
        if (!child) continue;
        // Only direct children are moved, as their descendants travel with them; alphas are
        // gathered from the whole subtree because each image and text carries its own.
        if (auto* rect = child->getComponent<eng::RectTransform>()) parts_.push_back({rect, rect->anchoredPosition});
        std::vector<eng::Image*> childImages;
        child->getComponentsInChildren(childImages, true);
        for (eng::Image* image : childImages) inks_.push_back({image, nullptr, image->alpha()});
        std::vector<eng::Text*> texts;
        child->getComponentsInChildren(texts, true);
        for (eng::Text* text : texts) inks_.push_back({nullptr, text, text->alpha()});
    }
}

void PanelSlideFade::OnEnable() {
    if (!learned_) learnContent();
    hiding_ = false;
    letTouchesThrough(false);
    move(-kSlideDistance, 0.0f, 0.0f, 1.0f, kInSeconds, false);
}

void PanelSlideFade::Show() {
    // A panel that is arriving or at rest is left alone, so repeated calls do not restart its
    // motion.
    if (entity().activeSelf() && !hiding_) return;
    entity().setActive(false);  // a leaving panel starts its way in again
    entity().setActive(true);
}

void PanelSlideFade::Hide() {
    if (hiding_ || !entity().activeSelf()) return;
    hiding_ = true;
    letTouchesThrough(true);
    move(0.0f, kSlideDistance, 1.0f, 0.0f, kOutSeconds, true);
}

void PanelSlideFade::letTouchesThrough(bool through) {
    for (const Blocker& b : blockers_) {
        // Combined with the authored value, so an image or button that was off from the start
        // stays off when touches return.
        if (b.image) b.image->raycastTarget = b.takesTouches && !through;
        if (b.button) b.button->setEnabled(b.takesTouches && !through);
    }
}

void PanelSlideFade::move(float fromOffset, float toOffset, float fromShare, float toShare, float seconds,
                          bool thenOff) {
    // One progress value drives the whole content, so parts and inks always move together.
    auto progress = std::make_shared<float>(0.0f);
    // The setter works on copies of the lists, so it does not reach back into this component while
    // the tween runs.
    std::vector<Part> parts = parts_;
    std::vector<Ink> inks = inks_;
    auto apply = [parts, inks, progress, fromOffset, toOffset, fromShare, toShare](float t) {
        *progress = t;
        // Halfway through the way in, offset is -90 + 90 x 0.5 = -45 and share is 0.5, so an ink
        // shown at 0.8 stands at 0.4.
        const float offset = fromOffset + (toOffset - fromOffset) * t;
        const float share = fromShare + (toShare - fromShare) * t;
        for (const Part& p : parts)
            if (p.rect) p.rect->anchoredPosition = p.rest + glm::vec2(offset, 0.0f);
        for (const Ink& ink : inks) {
            if (ink.image) ink.image->setAlpha(ink.shown * share);
            if (ink.text) ink.text->setAlpha(ink.shown * share);
        }
    };
    // The previous motion must stop first, or two tweens would write the same positions and
    // alphas. Applying 0 then places the content at its start at once, before the tween's first
    // step.
    eng::tween::kill(this, false);
    apply(0.0f);
    auto tween = eng::tween::to([progress] { return *progress; }, apply, 1.0f, seconds, this)
                     .ease(thenOff ? eng::Ease::InCubic : eng::Ease::OutCubic);
    if (!thenOff) return;
    eng::Ref<PanelSlideFade> self(this);
    tween.onComplete([self] {
        if (self) self->entity().setActive(false);
    });
}

void PanelSlideFade::Describe(eng::TypeBuilder<PanelSlideFade>& b) {
    b.op("Show", &PanelSlideFade::Show).op("Hide", &PanelSlideFade::Hide);
}
ENG_REGISTER_COMPONENT(PanelSlideFade);
