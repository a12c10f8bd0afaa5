#pragma once
#include <cmath>
#include <cstdio>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/WorldShape.h"

namespace eng {

// The world the physics accepts. Every coordinate, size, velocity and force handed to the
// trigger and rigid spaces must be finite and within these bounds; anything else (a transform
// moved to 3e38 or NaN, a speed of 1e38) is refused with one log line, the volume or body keeps
// its last good pose, and Bullet's trees never see it. Levels span a few hundred units, so the
// bounds are far from play while float precision at them (about 0.01) is still usable.
struct WorldBounds {
    static constexpr float kMaxCoordinate = 1e5f;  // |x|, |y|, |z| of any position, units
    static constexpr float kMaxSize = 1e5f;        // half extents, radii, half segments, units
    static constexpr float kMaxSpeed = 1e5f;       // each axis of a (angular) velocity, per second
    static constexpr float kMaxForce = 1e9f;       // each axis of a force or impulse

    // NaN fails the comparison and infinity exceeds any limit: one test covers all three.
    static bool within(float v, float limit) { return std::fabs(v) <= limit; }
    static bool within(const glm::vec3& v, float limit) {
        return within(v.x, limit) && within(v.y, limit) && within(v.z, limit);
    }
    static bool position(const glm::vec3& p) { return within(p, kMaxCoordinate); }
    static bool rotation(const glm::quat& q) {
        const float norm = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;  // NaN or inf when a part is
        return std::isfinite(norm) && norm > 1e-12f;
    }
    static bool pose(const glm::vec3& p, const glm::quat& q) { return position(p) && rotation(q); }
    static bool shape(const WorldShape& s) {
        return pose(s.center, s.rotation) && within(s.halfExtents, kMaxSize) && within(s.radius, kMaxSize) &&
               within(s.halfSegment, kMaxSize);
    }
    static bool speed(const glm::vec3& v) { return within(v, kMaxSpeed); }
    static bool force(const glm::vec3& f) { return within(f, kMaxForce); }
    // "(x, y, z)" for the log line that refuses a value.
    static std::string text(const glm::vec3& v) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "(%g, %g, %g)", v.x, v.y, v.z);
        return buf;
    }
};

}  // namespace eng
