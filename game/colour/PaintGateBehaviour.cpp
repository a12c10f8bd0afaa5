#include "engine/core/TypeRegistry.h"
#include "game/colour/PaintGateBehaviour.h"

void PaintGateBehaviour::Describe(eng::TypeBuilder<PaintGateBehaviour>& b) {
    b.field("myColor", &PaintGateBehaviour::myColor);
}
ENG_REGISTER_COMPONENT(PaintGateBehaviour);
