/*
 * Copies vectors and rotations between the two libraries component by component, without changing
 * axes or units.
 */
#pragma once
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace eng {

// glm <-> Bullet value conversions.
inline btVector3 toBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
// Bullet takes w last and glm takes it first; mixing them up gives a different rotation.
inline btQuaternion toBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::vec3 toGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline glm::quat toGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace eng
