/*
 * Decides whether two 2D shapes touch. shapesOverlap first rejects degenerate shapes, then picks a
 * test by kind: centre distance for two circles, circleQuadOverlap for a mixed pair, quadsOverlap
 * for two quads. The quad helpers rely on the corners going round a convex outline in order, in
 * either direction.
 */
#include "engine/ui/Shape2D.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace eng {

namespace {

constexpr float kEpsilon = 1e-4f;

// Shoelace sum; the absolute value makes the winding irrelevant. Corners (0,0), (0,2), (3,2),
// (3,0) sum to -12, giving an area of 6.
float quadArea(const std::array<glm::vec2, 4>& c) {
    float twice = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const glm::vec2& p = c[i];
        const glm::vec2& q = c[(i + 1) % 4];
        twice += p.x * q.y - q.x * p.y;
    }
    return std::fabs(twice) * 0.5f;
}

// Separating axis test: some edge normal of either quad splits their projections.
bool quadsOverlap(const std::array<glm::vec2, 4>& a, const std::array<glm::vec2, 4>& b) {
    for (const auto* poly : {&a, &b}) {
        for (int i = 0; i < 4; ++i) {
            glm::vec2 edge = (*poly)[(i + 1) % 4] - (*poly)[i];
            glm::vec2 axis(-edge.y, edge.x);
            float len = glm::length(axis);
            // A zero-length edge has no normal, and dividing by its length would put NaN in the
            // projections.
            if (len < 1e-9f) continue;
            axis /= len;
            float minA = INFINITY, maxA = -INFINITY, minB = INFINITY, maxB = -INFINITY;
            for (const glm::vec2& p : a) {
                float d = glm::dot(p, axis);
                minA = std::min(minA, d);
                maxA = std::max(maxA, d);
            }
            for (const glm::vec2& p : b) {
                float d = glm::dot(p, axis);
                minB = std::min(minB, d);
                maxB = std::max(maxB, d);
            }
            // One axis with a gap proves the quads apart; kEpsilon keeps rounding from separating
            // edges that touch.
            if (maxA < minB - kEpsilon || maxB < minA - kEpsilon) return false;
        }
    }
    return true;
}

// The point is outside when it lies left of one edge and right of another. A zero cross product
// sets neither flag, so the outline counts as inside.
bool pointInQuad(glm::vec2 p, const std::array<glm::vec2, 4>& q) {
    bool anyPositive = false, anyNegative = false;
    for (int i = 0; i < 4; ++i) {
        glm::vec2 e = q[(i + 1) % 4] - q[i], d = p - q[i];
        float cross = e.x * d.y - e.y * d.x;
        anyPositive |= cross > 0.0f;
        anyNegative |= cross < 0.0f;
    }
    return !(anyPositive && anyNegative);
}

float distanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    glm::vec2 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // Clamping t keeps the nearest point on the segment; a zero-length segment is treated as the
    // point a.
    float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

bool circleQuadOverlap(glm::vec2 center, float radius, const std::array<glm::vec2, 4>& q) {
    // Catches a small circle wholly inside the quad, where no edge is within its radius.
    if (pointInQuad(center, q)) return true;
    for (int i = 0; i < 4; ++i) {
        if (distanceToSegment(center, q[i], q[(i + 1) % 4]) <= radius + kEpsilon) return true;
    }
    return false;
}

}  // namespace

bool Shape2D::degenerate() const {
    // Written as !(radius > 0) so that NaN is degenerate too.
    if (kind == Kind::Circle) return !(radius > 0.0f) || !std::isfinite(radius);
    float area = quadArea(corners);
    return !(area > 1e-6f) || !std::isfinite(area);
}

bool shapesOverlap(const Shape2D& a, const Shape2D& b) {
    if (a.degenerate() || b.degenerate()) return false;
    using K = Shape2D::Kind;
    if (a.kind == K::Circle && b.kind == K::Circle)
        return glm::length(a.center - b.center) <= a.radius + b.radius + kEpsilon;
    if (a.kind == K::Circle) return circleQuadOverlap(a.center, a.radius, b.corners);
    if (b.kind == K::Circle) return circleQuadOverlap(b.center, b.radius, a.corners);
    return quadsOverlap(a.corners, b.corners);
}

}  // namespace eng
