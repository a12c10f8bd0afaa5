/*
 * Turns a box collider into a four-cornered shape by mapping each corner to the canvas separately,
 * so rotation and non-uniform scale carry over.
 */
#include "engine/core/TypeRegistry.h"
#include "engine/ui/BoxCollider2D.h"

namespace eng {

void BoxCollider2D::Describe(TypeBuilder<BoxCollider2D>& b) {
    describeColliderFields(b);
    b.field("size", &BoxCollider2D::size);
}
ENG_REGISTER_COMPONENT(BoxCollider2D);

Shape2D BoxCollider2D::shapeIn(const RectTransform::Layout& layout) const {
    glm::vec2 rectSize = layout.local.size();
    // Each axis falls back on its own: size (50, 0) on a 200x80 element gives half extents (25,
    // 40).
    glm::vec2 half = glm::vec2(size.x > 0.0f ? size.x : rectSize.x, size.y > 0.0f ? size.y : rectSize.y) * 0.5f;
    glm::vec2 c = layout.local.center() + offset;
    const Affine2D& m = layout.toCanvas;
    return Shape2D::quad({m.apply(c + glm::vec2(-half.x, -half.y)), m.apply(c + glm::vec2(-half.x, half.y)),
                          m.apply(c + glm::vec2(half.x, half.y)), m.apply(c + glm::vec2(half.x, -half.y))});
}

}  // namespace eng
