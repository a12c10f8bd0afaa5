/*
 * Builds the circle in canvas space: the centre goes through the element's map, while the radius
 * is multiplied by the map's largest stretch.
 */
#include "engine/core/TypeRegistry.h"
#include "engine/ui/CircleCollider2D.h"

#include <algorithm>

namespace eng {

void CircleCollider2D::Describe(TypeBuilder<CircleCollider2D>& b) {
    describeColliderFields(b);
    b.field("radius", &CircleCollider2D::radius);
}
ENG_REGISTER_COMPONENT(CircleCollider2D);

Shape2D CircleCollider2D::shapeIn(const RectTransform::Layout& layout) const {
    glm::vec2 rectSize = layout.local.size();
    // With radius 0, a 200x80 rectangle gives r = 40.
    float r = radius > 0.0f ? radius : 0.5f * std::min(rectSize.x, rectSize.y);
    return Shape2D::circle(layout.toCanvas.apply(layout.local.center() + offset), r * layout.toCanvas.maxStretch());
}

}  // namespace eng
