#pragma once
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/WorldShape.h"

namespace eng {

// A shape reduced to what the exact overlap tests use: an oriented box, or a swept sphere
// (segment plus radius; a sphere has a zero-length segment). Touching counts as overlapping.
struct ShapeGeometry {
    bool isBox = true;
    glm::vec3 center{0.0f};     // box
    glm::mat3 axes{1.0f};       // box: columns are its local x, y, z in world space
    glm::vec3 halfExtents{0.0f};
    glm::vec3 p0{0.0f};         // swept sphere
    glm::vec3 p1{0.0f};
    float radius = 0.0f;
    glm::vec3 aabbMin{0.0f};    // tight world bounds
    glm::vec3 aabbMax{0.0f};
    glm::vec3 extent{0.0f};     // box: half the size of its world bounds
};

ShapeGeometry makeGeometry(const WorldShape& shape);
// The same, written over `out` (for per-step updates of many volumes).
void makeGeometry(const WorldShape& shape, ShapeGeometry& out);
// The geometry of `to` written over `out`, which holds that of a shape `to` only moved (see
// WorldShape::sameBesidesCenter): a box keeps its axes and extent, a sphere its radius, each with
// the same bits a full build gives.
void moveGeometry(const WorldShape& to, ShapeGeometry& out);
// Inline: the trigger space asks it of every resting neighbour of every mover.
inline bool aabbsOverlap(const ShapeGeometry& a, const ShapeGeometry& b) {
    return a.aabbMin.x <= b.aabbMax.x && b.aabbMin.x <= a.aabbMax.x && a.aabbMin.y <= b.aabbMax.y &&
           b.aabbMin.y <= a.aabbMax.y && a.aabbMin.z <= b.aabbMax.z && b.aabbMin.z <= a.aabbMax.z;
}
// Exact test (no margins): boxes by separating axes, swept spheres by closest distances.
bool overlaps(const ShapeGeometry& a, const ShapeGeometry& b);

// Building blocks, exposed for tests.
float segmentSegmentDistanceSq(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& q0, const glm::vec3& q1);
// Segment given in the box's own frame; the box spans [-halfExtents, halfExtents].
float segmentBoxDistanceSq(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& halfExtents);
bool orientedBoxesOverlap(const glm::vec3& ca, const glm::mat3& axesA, const glm::vec3& ha, const glm::vec3& cb,
                          const glm::mat3& axesB, const glm::vec3& hb);

}  // namespace eng
