/*
 * Fades the panel's image once, at Start, to an alpha of 0.83, so the panel stays slightly
 * see-through.
 */
#include "game/meta/PanelFadeAnimation.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"

void PanelFadeAnimation::Start() {
    eng::Image* image = getComponent<eng::Image>();
    if (!image) {
        eng::log("fading panel '" + name() + "' has no Image; nothing fades");
        return;
    }
    eng::Ref<eng::Image> target(image);
    // The fade begins at the alpha the image already has, so only an image authored clear fades in
    // from nothing.
    eng::tween::to([target] { return target->alpha(); }, [target](float a) { target->setAlpha(a); }, kShownAlpha,
                   kFadeSeconds, image);
}

void PanelFadeAnimation::Describe(eng::TypeBuilder<PanelFadeAnimation>&) {}
ENG_REGISTER_COMPONENT(PanelFadeAnimation);
