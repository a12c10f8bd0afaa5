/*
 * Registers a component type that exposes no fields or operations.
 */
#include "engine/core/TypeRegistry.h"
#include "game/track/SphereObstaclaBehavior.h"

void SphereObstaclaBehavior::Describe(eng::TypeBuilder<SphereObstaclaBehavior>&) {}
ENG_REGISTER_COMPONENT(SphereObstaclaBehavior);
