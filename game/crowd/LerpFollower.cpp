/*
 * Eases the entity toward a point behind its target on each Update.
 */
#include "engine/core/TypeRegistry.h"
#include "game/crowd/LerpFollower.h"

#include <glm/gtc/quaternion.hpp>

// Replaces any value set before the first frame.
void LerpFollower::Start() { lerpSpeed = 0.05f; }

void LerpFollower::Update() {
    eng::Entity* t = target.get();
    if (!t) return;
    eng::Transform& self = transform();
    const glm::vec3 goal = t->transform().position() + glm::vec3(0.0f, 0.0f, -kBehind);
    // At 0.05 a gap of 2 shrinks to 1.9, then 1.805, so the speed follows the frame rate.
    self.setPosition(glm::mix(self.position(), goal, lerpSpeed));
    self.setRotation(glm::slerp(self.rotation(), t->transform().rotation(), kRotationFraction));
}

void LerpFollower::Describe(eng::TypeBuilder<LerpFollower>& b) {
    b.field("target", &LerpFollower::target).field("lerpSpeed", &LerpFollower::lerpSpeed);
}
ENG_REGISTER_COMPONENT(LerpFollower);
