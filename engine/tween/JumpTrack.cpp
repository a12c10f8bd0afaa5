/*
 * Adds a hop height to a straight path from the position read in begin, which must run before
 * apply.
 */
#include "engine/tween/JumpTrack.h"

#include <cmath>

namespace eng {

JumpTrack::JumpTrack(std::function<glm::vec3()> get, std::function<void(const glm::vec3&)> set, const glm::vec3& end,
                     float power, int jumps)
    : get_(std::move(get)), set_(std::move(set)), end_(end), power_(power), jumps_(jumps) {}

void JumpTrack::begin() { start_ = get_(); }

void JumpTrack::apply(float raw, float eased) {
    glm::vec3 p = interpolate(start_, end_, eased);
    // Height uses raw progress, so easing never distorts the hops.
    p.y += hopHeight(raw, power_, jumps_);
    set_(p);
}

float JumpTrack::hopHeight(float t, float power, int jumps) {
    if (jumps < 1 || !(t > 0.0f) || t >= 1.0f) return 0.0f;
    float hops = t * static_cast<float>(jumps);
    float within = hops - std::floor(hops);
    // Peaks mid-hop: 3 jumps at t = 0.5 give within 0.5, hence full power.
    return power * 4.0f * within * (1.0f - within);
}

}  // namespace eng
