#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace eng {

class Transform;

// Position, rotation and scale of a frame, composed the way Transform composes its parents.
struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};

    // A point given in this frame's local (scaled) coordinates, in the outer frame.
    glm::vec3 apply(const glm::vec3& local) const { return position + rotation * (scale * local); }
    // This frame followed by a child's local position, rotation and scale.
    Pose then(const Transform& child) const;

    // World pose in one walk up the hierarchy.
    static Pose world(const Transform& t);
    // Pose of `t` in the frame of its ancestor `frame`: that frame's position and rotation are
    // left out, its scale is kept (so the result changes only when `t` moves relative to it).
    static Pose relativeTo(const Transform& t, const Transform& frame);
};

}  // namespace eng
