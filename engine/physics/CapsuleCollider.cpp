/*
 * Repairs the capsule's settings when it wakes and builds its shape for a given pose, stretching
 * length and radius separately.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace eng {

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& b) {
    describeColliderFields(b);
    b.field("radius", &CapsuleCollider::radius).field("height", &CapsuleCollider::height);
    b.field("direction", &CapsuleCollider::direction);
}
ENG_REGISTER_COMPONENT(CapsuleCollider);

void CapsuleCollider::Awake() {
    // The finite test is needed as well, since NaN is not below zero.
    if (!std::isfinite(radius) || radius < 0.0f) {
        log("CapsuleCollider on '" + name() + "': radius " + std::to_string(radius) + " is invalid, using 0.5");
        radius = 0.5f;
    }
    if (!std::isfinite(height) || height < 0.0f) {
        log("CapsuleCollider on '" + name() + "': height " + std::to_string(height) + " is invalid, using 2");
        height = 2.0f;
    }
    if (direction < 0 || direction > 2) {
        log("CapsuleCollider on '" + name() + "': direction " + std::to_string(direction) + " is not 0, 1 or 2, using 1");
        direction = 1;
    }
}

WorldShape CapsuleCollider::shapeIn(const Pose& pose) const {
    // Checked again because direction may change after Awake, and it indexes the scale vector
    // below.
    const int axis = direction < 0 || direction > 2 ? 1 : direction;
    const glm::vec3 s = glm::abs(pose.scale);
    const float along = s[axis];
    // The modulo picks the two other axes: for axis 1 they are 2 and 0. With scale (2, 3, 1),
    // radius 0.5 and height 2, the radius becomes 0.5 * 2 = 1 and the height 2 * 3 = 6.
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    return WorldShape::capsule(pose.apply(center), pose.rotation, radius * across, height * along, axis);
}

}  // namespace eng
