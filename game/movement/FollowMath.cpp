#include "game/movement/FollowMath.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace followmath {
namespace {
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;
}

glm::vec3 slerpPoints(const glm::vec3& from, const glm::vec3& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Doubles: members far down the track are a tiny angle apart as seen from the origin.
    const glm::dvec3 a(from), b(to);
    const double la = glm::length(a), lb = glm::length(b);
    if (la < 1e-9 || lb < 1e-9) return glm::vec3(a + (b - a) * static_cast<double>(t));
    const glm::dvec3 da = a / la, db = b / lb;
    glm::dvec3 axis = glm::cross(da, db);
    const double sinAngle = glm::length(axis);
    const double angle = std::atan2(sinAngle, glm::dot(da, db));
    const double length = la + (lb - la) * t;
    if (sinAngle < 1e-12) {
        if (angle < 1.0) return glm::vec3(da * length);  // one direction: only the length changes
        // Opposite directions: any axis at right angles will do.
        axis = glm::cross(da, std::fabs(da.x) < 0.9 ? glm::dvec3(1, 0, 0) : glm::dvec3(0, 1, 0));
    }
    axis = glm::normalize(axis);
    const double turn = angle * t;
    // Rodrigues' rotation of da about axis (axis is at right angles to da).
    const glm::dvec3 dir = da * std::cos(turn) + glm::cross(axis, da) * std::sin(turn);
    return glm::vec3(dir * length);
}

glm::quat rotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    const double d = std::min(1.0, std::fabs(static_cast<double>(glm::dot(from, to))));
    const double angle = 2.0 * std::acos(d) * kRadToDeg;
    if (angle <= maxDegrees || angle < 1e-6) return to;
    if (maxDegrees <= 0.0f) return from;
    return slerp(from, to, static_cast<float>(maxDegrees / angle));
}

glm::quat nlerp(const glm::quat& from, const glm::quat& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    glm::quat target = glm::dot(from, to) < 0.0f ? -to : to;
    glm::quat q(from.w + (target.w - from.w) * t, from.x + (target.x - from.x) * t, from.y + (target.y - from.y) * t,
                from.z + (target.z - from.z) * t);
    const float len = glm::length(q);
    return len > 1e-9f ? q / len : to;
}

glm::quat slerp(const glm::quat& from, const glm::quat& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return glm::normalize(glm::slerp(from, to, t));
}

}  // namespace followmath
