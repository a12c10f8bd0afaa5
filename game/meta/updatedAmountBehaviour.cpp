/*
 * Registers the marker type, with no fields or operations described.
 */
#include "engine/core/TypeRegistry.h"
#include "game/meta/updatedAmountBehaviour.h"

void updatedAmountBehaviour::Describe(eng::TypeBuilder<updatedAmountBehaviour>&) {}
ENG_REGISTER_COMPONENT(updatedAmountBehaviour);
