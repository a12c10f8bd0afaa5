#pragma once
#include <glm/vec2.hpp>

namespace eng {

// Axis-aligned rectangle: min is the bottom-left corner, max the top-right (y up).
struct Rect2D {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    // Edges count as inside, so a touch on the border of a control hits it.
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

}  // namespace eng
