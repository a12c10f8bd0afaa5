#pragma once
#include <glm/vec4.hpp>

// The game's one colour comparison: two colours are equal when the sum of the squared differences
// of their red, green, blue and alpha components is below 1e-10 (so float noise from tweens and
// stored values never splits one colour into two).
inline bool colorsEqual(const glm::vec4& a, const glm::vec4& b) {
    const glm::vec4 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w < 1e-10f;
}
