/*
 * Chains two tweens: a single run to one end, whose completion starts the endless back-and-forth.
 */
#include "game/track/ObstacleMoveBehaviour.h"

#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"

void ObstacleMoveBehaviour::Start() {
    eng::EntityRef self(&entity());
    eng::tween::moveX(self, kReach, kSlideSeconds).ease(eng::Ease::Linear).onComplete([self] {
        // The block may be destroyed during the first slide, so the reference is tested before
        // reuse.
        if (!self) return;
        eng::tween::moveX(self, -kReach, kSlideSeconds).ease(eng::Ease::Linear).loops(-1, eng::LoopType::Yoyo);
    });
}

void ObstacleMoveBehaviour::Describe(eng::TypeBuilder<ObstacleMoveBehaviour>&) {}
ENG_REGISTER_COMPONENT(ObstacleMoveBehaviour);
