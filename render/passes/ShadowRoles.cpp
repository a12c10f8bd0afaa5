#include "render/passes/ShadowRoles.h"

#include <algorithm>
#include <cmath>

#include "render/mesh/ShapeLibrary.h"

namespace render {

namespace {

bool opaque(const ShapeDraw& s) { return s.color.w >= 0.995f; }

// Half the world extent of the shape's mesh along each axis (a unit box, or one built at its size).
glm::vec3 halfExtent(const ShapeDraw& s) {
    glm::mat4 m = s.model;
    if (ShapeLibrary::builtForSize(s.kind)) {
        for (int c = 0; c < 3; ++c) m[c] *= s.meshSize[c];
    }
    return 0.5f * glm::vec3(std::abs(m[0].x) + std::abs(m[1].x) + std::abs(m[2].x),
                            std::abs(m[0].y) + std::abs(m[1].y) + std::abs(m[2].y),
                            std::abs(m[0].z) + std::abs(m[1].z) + std::abs(m[2].z));
}

// A thin level area (a colour area, a mat): lies on the floor like the floor does.
bool flatOnTheFloor(const ShapeDraw& s) {
    const glm::vec3 h = halfExtent(s);
    return h.y <= 0.06f && std::min(h.x, h.z) >= 0.3f;
}

}  // namespace

bool receivesShadowMap(const ShapeDraw& s) {
    return opaque(s) && s.mode != layout::Unlit && (layout::isFloor(s.mode) || flatOnTheFloor(s));
}

bool castsIntoShadowMap(const ShapeDraw& s) {
    return s.castsShadow && opaque(s) && !layout::isFloor(s.mode) && !flatOnTheFloor(s);
}

WorldBox worldBoundsOf(const ShapeDraw& s) {
    const glm::vec3 c(s.model[3]), h = halfExtent(s);
    return {c - h, c + h};
}

}  // namespace render
