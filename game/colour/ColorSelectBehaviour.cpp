/*
 * Registers a component that has no fields or operations to describe.
 */
#include "engine/core/TypeRegistry.h"
#include "game/colour/ColorSelectBehaviour.h"

void ColorSelectBehaviour::Describe(eng::TypeBuilder<ColorSelectBehaviour>&) {}
ENG_REGISTER_COMPONENT(ColorSelectBehaviour);
