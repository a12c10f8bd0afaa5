/*
 * Turns a rotation by scaling the Euler angles and applying them after the start rotation. begin()
 * must run before apply().
 */
#include "engine/tween/TurnTrack.h"

#include "engine/core/Transform.h"

namespace eng {

TurnTrack::TurnTrack(std::function<glm::quat()> get, std::function<void(const glm::quat&)> set,
                     const glm::vec3& degrees)
    : get_(std::move(get)), set_(std::move(set)), degrees_(degrees) {}

void TurnTrack::begin() { start_ = get_(); }

// Built from start_ each time, so errors do not add up; 720 degrees at eased 0.25 is a turn of
// 180.
void TurnTrack::apply(float, float eased) { set_(start_ * quatFromEuler(degrees_ * eased)); }

}  // namespace eng
