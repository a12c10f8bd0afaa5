/*
 * Holds a box as its two opposite corners and derives everything else from them; the tests expect
 * min to be no greater than max on each axis.
 */
#pragma once
#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace eng {

// An axis-aligned box in world space (a collider's extent).
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
    glm::vec3 extents() const { return (max - min) * 0.5f; }
    bool contains(const glm::vec3& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    // Faces count as inside, so boxes spanning 0..1 and 1..2 on an axis touch and therefore
    // overlap there.
    bool intersects(const Bounds& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
               o.min.z <= max.z;
    }
};

}  // namespace eng
