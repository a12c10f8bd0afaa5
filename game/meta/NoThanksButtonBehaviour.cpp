/*
 * Replays a delayed grow-in on every enable, always towards the scale recorded once in Awake.
 */
#include "game/meta/NoThanksButtonBehaviour.h"

#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"

void NoThanksButtonBehaviour::Awake() { defaultScale_ = transform().localScale(); }

void NoThanksButtonBehaviour::OnEnable() {
    // An earlier grow-in may still be pending, and two scale tweens would compete for the entity.
    eng::tween::kill(&entity());
    transform().setLocalScale(glm::vec3(0.0f));
    eng::tween::scaleTo(this, defaultScale_, kGrowSeconds).delay(delayAmount);
}

void NoThanksButtonBehaviour::Describe(eng::TypeBuilder<NoThanksButtonBehaviour>& b) {
    b.field("delayAmount", &NoThanksButtonBehaviour::delayAmount);
}
ENG_REGISTER_COMPONENT(NoThanksButtonBehaviour);
