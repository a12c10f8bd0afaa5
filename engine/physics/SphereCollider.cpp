/*
 * Supplies a sphere volume from radius, center and a pose, replacing an unusable radius on Awake.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace eng {

void SphereCollider::Describe(TypeBuilder<SphereCollider>& b) {
    describeColliderFields(b);
    b.field("radius", &SphereCollider::radius);
}
ENG_REGISTER_COMPONENT(SphereCollider);

void SphereCollider::Awake() {
    // NaN < 0 is false, so isfinite is what catches it; a zero radius is kept.
    if (!std::isfinite(radius) || radius < 0.0f) {
        log("SphereCollider on '" + name() + "': radius " + std::to_string(radius) + " is invalid, using 0.5");
        radius = 0.5f;
    }
}

WorldShape SphereCollider::shapeIn(const Pose& pose) const {
    // abs keeps mirrored scales positive: radius 0.5 under scale (1, -3, 2) gives 1.5.
    const glm::vec3 s = glm::abs(pose.scale);
    return WorldShape::sphere(pose.apply(center), radius * std::max(s.x, std::max(s.y, s.z)));
}

}  // namespace eng
