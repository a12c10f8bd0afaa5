/*
 * Describes a 3D text's own fields after the shared ones and computes its box corners through the
 * entity's transform.
 */
#include "engine/ui/WorldText.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace eng {

void WorldText::Describe(TypeBuilder<WorldText>& b) {
    describeTextFields(b);
    b.field("size", &WorldText::size).field("overlay", &WorldText::overlay);
}
ENG_REGISTER_COMPONENT(WorldText);

std::array<glm::vec3, 4> WorldText::worldCorners() const {
    // Half extents around the origin: size (4, 1) gives local corners at x ±2, y ±0.5.
    glm::vec2 h = size * 0.5f;
    const Transform& t = transform();
    return {t.transformPoint({-h.x, -h.y, 0.0f}), t.transformPoint({-h.x, h.y, 0.0f}),
            t.transformPoint({h.x, h.y, 0.0f}), t.transformPoint({h.x, -h.y, 0.0f})};
}

}  // namespace eng
