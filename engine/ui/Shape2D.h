#pragma once
#include <array>

#include <glm/vec2.hpp>

namespace eng {

// A 2D trigger volume resolved into its canvas's space: a convex quad (a turned, scaled box) or
// a circle.
struct Shape2D {
    enum class Kind { Quad, Circle };
    Kind kind = Kind::Quad;
    std::array<glm::vec2, 4> corners{};  // Quad: counter-clockwise or clockwise, in order
    glm::vec2 center{0.0f};              // Circle
    float radius = 0.0f;                 // Circle

    static Shape2D quad(const std::array<glm::vec2, 4>& c) { return {Kind::Quad, c, {}, 0.0f}; }
    static Shape2D circle(glm::vec2 c, float r) { return {Kind::Circle, {}, c, r}; }
    // Squashed quads and circles of no radius (elements scaled to 0) touch nothing.
    bool degenerate() const;
};

// Touching counts as overlapping, so a needle grazing a segment's edge enters it.
bool shapesOverlap(const Shape2D& a, const Shape2D& b);

}  // namespace eng
