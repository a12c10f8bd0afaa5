#pragma once
#include <cstdint>
#include <cstring>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace eng {

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

// A collider's shape placed in world space with its sizes already scaled: the one description
// the overlap tests and the Bullet shapes are built from.
struct WorldShape {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 center{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 halfExtents{0.5f};  // box
    float radius = 0.5f;          // sphere and capsule
    float halfSegment = 0.0f;     // capsule: half the distance between its two cap centres
    int axis = 1;                 // capsule: local axis of its segment (0 x, 1 y, 2 z)

    static WorldShape box(const glm::vec3& center, const glm::quat& rotation, const glm::vec3& halfExtents) {
        WorldShape s;
        s.kind = ShapeKind::Box;
        s.center = center;
        s.rotation = rotation;
        s.halfExtents = halfExtents;
        return s;
    }
    static WorldShape sphere(const glm::vec3& center, float radius) {
        WorldShape s;
        s.kind = ShapeKind::Sphere;
        s.center = center;
        s.radius = radius;
        return s;
    }
    // `height` is the full length, caps included (a capsule shorter than 2 radii is a sphere).
    static WorldShape capsule(const glm::vec3& center, const glm::quat& rotation, float radius, float height,
                              int axis = 1) {
        WorldShape s;
        s.kind = ShapeKind::Capsule;
        s.center = center;
        s.rotation = rotation;
        s.radius = radius;
        s.halfSegment = height * 0.5f > radius ? height * 0.5f - radius : 0.0f;
        s.axis = axis < 0 || axis > 2 ? 1 : axis;
        return s;
    }
    bool operator==(const WorldShape&) const = default;
    // True when `other` is this shape moved: every field but the center the same, bit for bit
    // (so a check or a value worked out from them holds for both, signs of zero included).
    bool sameBesidesCenter(const WorldShape& other) const {
        return kind == other.kind && axis == other.axis &&
               std::memcmp(&rotation, &other.rotation, sizeof rotation) == 0 &&
               std::memcmp(&halfExtents, &other.halfExtents, sizeof halfExtents) == 0 &&
               std::memcmp(&radius, &other.radius, sizeof radius) == 0 &&
               std::memcmp(&halfSegment, &other.halfSegment, sizeof halfSegment) == 0;
    }
};

}  // namespace eng
