/*
 * Binds the sky gradient's two colours and the fog range to their scene field names.
 */
#include "engine/graphics/Environment.h"

#include "engine/core/TypeRegistry.h"

namespace eng {

ENG_REGISTER_COMPONENT(Environment);

void Environment::Describe(TypeBuilder<Environment>& b) {
    b.field("skyTop", &Environment::skyTop).field("skyHorizon", &Environment::skyHorizon).field("fog", &Environment::fog);
}

}  // namespace eng
