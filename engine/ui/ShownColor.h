#pragma once
#include <algorithm>
#include <cmath>

#include <glm/vec4.hpp>

namespace eng {

// Colours are stored as set (fades may aim above 1, e.g. an alpha of 20 or 255) and clamped
// to 0..1 only where they are shown; non-numbers show as 0.
inline float shownUnit(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
inline glm::vec4 shownColorOf(const glm::vec4& c) {
    return {shownUnit(c.x), shownUnit(c.y), shownUnit(c.z), shownUnit(c.w)};
}

}  // namespace eng
