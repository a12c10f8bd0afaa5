/*
 * Registers the component and exposes its event code as a named field.
 */
#include "engine/core/TypeRegistry.h"
#include "game/colour/FailEventBehaviour.h"

void FailEventBehaviour::Describe(eng::TypeBuilder<FailEventBehaviour>& b) {
    b.field("colorAreaCode", &FailEventBehaviour::colorAreaCode);
}
ENG_REGISTER_COMPONENT(FailEventBehaviour);
