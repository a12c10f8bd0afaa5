/*
 * Scales the turn by frame time: at 200 degrees per second, a 0.02 s frame adds 4 degrees.
 */
#include "game/track/Rotator.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

void Rotator::Update() {
    transform().rotate(glm::vec3(0.0f, 1.0f, 0.0f), rotateSpeed * world().time().deltaTime, eng::Space::Self);
}

void Rotator::Describe(eng::TypeBuilder<Rotator>& b) { b.field("rotateSpeed", &Rotator::rotateSpeed); }
ENG_REGISTER_COMPONENT(Rotator);
