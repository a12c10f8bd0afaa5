#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

// Interpolations the leader, the follow chain and the camera share.
namespace followmath {

// Spherical interpolation of two points taken as vectors from the world origin: the direction
// turns by the fraction t of the angle between them and the length changes linearly by t.
// t is clamped to [0, 1].
glm::vec3 slerpPoints(const glm::vec3& from, const glm::vec3& to, float t);

// Turns `from` towards `to` by at most `maxDegrees`, the short way round.
glm::quat rotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);

// Normalised linear interpolation of two rotations, the short way round; t is clamped to [0, 1].
glm::quat nlerp(const glm::quat& from, const glm::quat& to, float t);

// Spherical interpolation of two rotations, the short way round; t is clamped to [0, 1].
glm::quat slerp(const glm::quat& from, const glm::quat& to, float t);

}  // namespace followmath
