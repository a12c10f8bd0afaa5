/*
 * Repairs the box's size when it wakes and builds its oriented shape for a given pose.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace eng {

void BoxCollider::Describe(TypeBuilder<BoxCollider>& b) {
    describeColliderFields(b);
    b.field("size", &BoxCollider::size);
}
ENG_REGISTER_COMPONENT(BoxCollider);

void BoxCollider::Awake() {
    // Checked before the sign, because NaN would pass the test for negative values.
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || !std::isfinite(size.z)) {
        log("BoxCollider on '" + name() + "': size is not a number, using 1");
        size = glm::vec3(1.0f);
    } else if (size.x < 0.0f || size.y < 0.0f || size.z < 0.0f) {
        log("BoxCollider on '" + name() + "': negative size, using its magnitude");
        size = glm::abs(size);
    }
}

WorldShape BoxCollider::shapeIn(const Pose& pose) const {
    // The box takes half sizes: scale (2, 1, 1) with size (1, 3, 1) gives (1, 1.5, 0.5). The
    // absolute value keeps them positive under a mirrored scale.
    return WorldShape::box(pose.apply(center), pose.rotation, glm::abs(pose.scale * size) * 0.5f);
}

}  // namespace eng
