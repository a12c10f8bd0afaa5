/*
 * Swings a head between a roll of 0 and -90 degrees by chaining tweens: SmashMove ends by calling
 * liftHead after a pause, and liftHead does the same for SmashMove. The callbacks check their
 * reference to the hammer first, so the cycle stops once the hammer is gone; a missing head stops
 * it too.
 */
#include "game/track/HammerBehaviour.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"

void HammerBehaviour::Start() {
    SmashMove();
    // Only the height is replaced; local x and z stay as placed.
    const glm::vec3 local = transform().localPosition();
    transform().setLocalPosition(glm::vec3(local.x, kFrameHeight, local.z));
}

glm::vec2 HammerBehaviour::headTilt() const {
    // A head turned purely about z has x = y = 0 here, so its two targets are (0, 0, 0) and (0, 0,
    // -90).
    const glm::quat q = hammerHead->transform().rotation();
    return glm::vec2(q.x, q.y);
}

void HammerBehaviour::SmashMove() {
    if (!hammerHead) {
        eng::log("hammer without a head: it stays still");
        return;
    }
    const glm::vec2 tilt = headTilt();
    eng::Ref<HammerBehaviour> self(this);
    eng::tween::rotateTo(hammerHead, glm::vec3(tilt.x, tilt.y, 0.0f), kSmashSeconds)
        .ease(eng::Ease::InElastic)
        .onComplete([self] {
            if (!self) return;
            // The effect is optional: without it the pause still runs and the cycle goes on.
            if (self->smashEffect) self->smashEffect->play();
            eng::tween::wait(kPauseSeconds, self.get()).onComplete([self] {
                if (self) self->liftHead();
            });
        });
}

void HammerBehaviour::liftHead() {
    if (!hammerHead) return;
    const glm::vec2 tilt = headTilt();
    eng::Ref<HammerBehaviour> self(this);
    eng::tween::rotateTo(hammerHead, glm::vec3(tilt.x, tilt.y, kLiftedRoll), kLiftSeconds)
        .ease(eng::Ease::Linear)
        .onComplete([self] {
            if (!self) return;
            eng::tween::wait(kPauseSeconds, self.get()).onComplete([self] {
                if (self) self->SmashMove();
            });
        });
}

void HammerBehaviour::Describe(eng::TypeBuilder<HammerBehaviour>& b) {
    b.field("smashEffect", &HammerBehaviour::smashEffect).field("hammerHead", &HammerBehaviour::hammerHead);
    b.op("SmashMove", &HammerBehaviour::SmashMove);
}
ENG_REGISTER_COMPONENT(HammerBehaviour);
