/*
 * Blends points and rotations by a clamped fraction, treating q and -q as the same rotation.
 * rotateTowards turns its limit in degrees into such a fraction and leaves the turn to slerp.
 */
#include "game/movement/FollowMath.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace followmath {
namespace {
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;
}

glm::vec3 lerpPoints(const glm::vec3& from, const glm::vec3& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return from + (to - from) * t;
}

glm::quat rotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    // Rounding can push the dot product just above 1, where acos would return NaN.
    const double d = std::min(1.0, std::fabs(static_cast<double>(glm::dot(from, to))));
    const double angle = 2.0 * std::acos(d) * kRadToDeg;
    if (angle <= maxDegrees || angle < 1e-6) return to;
    if (maxDegrees <= 0.0f) return from;
    // Rotations 90 degrees apart with a limit of 30 give a fraction of 1/3.
    return slerp(from, to, static_cast<float>(maxDegrees / angle));
}

glm::quat nlerp(const glm::quat& from, const glm::quat& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    glm::quat target = glm::dot(from, to) < 0.0f ? -to : to;
    glm::quat q(from.w + (target.w - from.w) * t, from.x + (target.x - from.x) * t, from.y + (target.y - from.y) * t,
                from.z + (target.z - from.z) * t);
    const float len = glm::length(q);
    // A blend of almost no length cannot be normalised, so the goal is returned.
    return len > 1e-9f ? q / len : to;
}

glm::quat slerp(const glm::quat& from, const glm::quat& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return glm::normalize(glm::slerp(from, to, t));
}

}  // namespace followmath
