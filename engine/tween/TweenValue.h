#pragma once
#include <cmath>
#include <type_traits>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace eng {

// The kinds of value a tween can animate: float, int, vec2 (anchored screen positions), vec3,
// vec4 (colours) and quat (rotations, which take the shortest way).
template <class T>
inline constexpr bool kTweenable = std::is_same_v<T, float> || std::is_same_v<T, int> ||
                                   std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                                   std::is_same_v<T, glm::vec4> || std::is_same_v<T, glm::quat>;

// The value at eased progress t; exactly `from` at t = 0 and `to` at t = 1, so tweens end (and
// yoyos come back) exactly.
template <class T>
T interpolate(const T& from, const T& to, float t) {
    static_assert(kTweenable<T>, "tweens animate float, int, vec2, vec3, vec4 or quat");
    if (t == 0.0f) return from;
    if (t == 1.0f) return to;
    if constexpr (std::is_same_v<T, int>) {
        return static_cast<int>(std::lround(from + (static_cast<double>(to) - from) * t));
    } else if constexpr (std::is_same_v<T, glm::quat>) {
        return glm::slerp(from, to, t);  // shortest way
    } else {
        return from + (to - from) * t;
    }
}

// `offset` applied to `base`: a sum, or for rotations the offset turn after the base turn.
template <class T>
T addOffset(const T& base, const T& offset) {
    if constexpr (std::is_same_v<T, glm::quat>) {
        return base * offset;
    } else {
        return base + offset;
    }
}

}  // namespace eng
