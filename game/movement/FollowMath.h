#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

// Interpolations the leader, the follow chain and the camera share.
namespace followmath {

// The point the fraction t of the way from `from` to `to` along the straight line between them,
// wherever the world origin is; t is clamped to [0, 1].
glm::vec3 lerpPoints(const glm::vec3& from, const glm::vec3& to, float t);

// Turns `from` towards `to` by at most `maxDegrees`, the short way round.
glm::quat rotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);

// Normalised linear interpolation of two rotations, the short way round; t is clamped to [0, 1].
glm::quat nlerp(const glm::quat& from, const glm::quat& to, float t);

// Spherical interpolation of two rotations, the short way round; t is clamped to [0, 1].
glm::quat slerp(const glm::quat& from, const glm::quat& to, float t);

}  // namespace followmath
