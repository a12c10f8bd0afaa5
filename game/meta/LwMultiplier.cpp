/*
 * Registers the segment's multiplier as a field under the name My_X.
 */
#include "game/meta/LwMultiplier.h"

#include "engine/core/TypeRegistry.h"

void LwMultiplier::Describe(eng::TypeBuilder<LwMultiplier>& b) { b.field("My_X", &LwMultiplier::My_X); }
ENG_REGISTER_COMPONENT(LwMultiplier);
