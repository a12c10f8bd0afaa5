/*
 * Takes the authored scale as the target, collapses the element to zero, then tweens it back once,
 * at Start.
 */
#include "game/meta/LwScaleBehaviour.h"

#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"

void LwScaleBehaviour::Start() {
    const glm::vec3 rest = transform().localScale();
    transform().setLocalScale(glm::vec3(0.0f));
    eng::tween::scaleTo(this, rest, kPopSeconds);
}

void LwScaleBehaviour::Describe(eng::TypeBuilder<LwScaleBehaviour>&) {}
ENG_REGISTER_COMPONENT(LwScaleBehaviour);
