// The procedural meshes: outward faces (the renderer culls the others, so a wrong winding makes
// a face vanish), and every mesh kind filling its unit bounding box.
#include <gtest/gtest.h>

#include <functional>

#include <glm/geometric.hpp>

#include "engine/graphics/MeshKinds.h"
#include "render/mesh/Primitives.h"
#include "render/mesh/ShapeLibrary.h"
#include "render/stickman/StickmanRig.h"

namespace {

namespace prim = render::primitives;

// Faces of a solid that is convex around `inside` all face away from it.
int inwardFaces(const render::MeshData& m, glm::vec3 inside) {
    int inward = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const glm::vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                        c = m.vertices[m.indices[i + 2]].position;
        const glm::vec3 face = glm::cross(b - a, c - a);
        if (glm::dot(face, face) < 1e-14f) continue;
        inward += glm::dot(face, (a + b + c) / 3.0f - inside) < 0.0f ? 1 : 0;
    }
    return inward;
}

TEST(Primitives, FacesPointOutward) {
    struct Case {
        const char* name;
        std::function<render::MeshData()> build;
        glm::vec3 inside;
    };
    const Case cases[] = {
        {"box", [] { return prim::box({0.5f, 1.0f, 2.0f}); }, {0, 0, 0}},
        {"rounded box", [] { return prim::roundedBox({0.5f, 0.4f, 0.3f}, 0.1f, 2); }, {0, 0, 0}},
        {"sphere", [] { return prim::sphere(0.5f, 12, 8); }, {0, 0, 0}},
        {"capsule", [] { return prim::capsule(0.3f, 1.0f, 8, 3, 2); }, {0, 0, 0}},
        {"tube", [] { return prim::tube(0.3f, 1.0f, 6, 1, 2, 1); }, {0, 0, 0}},
        {"cylinder", [] { return prim::cylinder(0.5f, 1.0f, 10); }, {0, 0, 0}},
        {"cone", [] { return prim::cone(0.5f, 1.0f, 10); }, {0, 0.3f, 0}},
        {"wedge", [] { return prim::wedge(); }, {0, -0.3f, 0.2f}},
        {"prism", [] { return prim::prism({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, 0.5f); }, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const render::MeshData m = c.build();
        ASSERT_FALSE(m.indices.empty()) << c.name;
        EXPECT_EQ(inwardFaces(m, c.inside), 0) << c.name;
    }
}

TEST(Primitives, WeldMergesSharedPointsAndDropsSlivers) {
    render::MeshData sphere = prim::sphere(0.5f, 8, 6);
    const size_t before = sphere.vertices.size();
    sphere.weld();
    // A grid has a seam column and two pole rows of copies: 7 rings of 8 points plus 2 poles remain.
    EXPECT_EQ(sphere.vertices.size(), 5u * 8u + 2u);
    EXPECT_LT(sphere.vertices.size(), before);
    EXPECT_EQ(sphere.triangleCount(), 2u * 8u * 6u - 2u * 8u);
    EXPECT_EQ(inwardFaces(sphere, {0, 0, 0}), 0);
}

TEST(ShapeLibrary, EveryKindFillsTheUnitBox) {
    for (const std::string& kind : eng::meshKinds()) {
        if (kind == "stickman") continue;  // posed and drawn by the figure pass
        const render::MeshData m = render::ShapeLibrary::unitShape(kind);
        glm::vec3 lo, hi;
        m.bounds(lo, hi);
        if (kind == "capsule") {
            EXPECT_NEAR(hi.y - lo.y, 2.0f, 1e-3f);  // built for a (1, 2, 1) size
            continue;
        }
        for (int axis = 0; axis < 3; ++axis) {
            if (kind == "plane" && axis == 1) {
                EXPECT_NEAR(hi.y, 0.0f, 1e-5f);
                continue;
            }
            EXPECT_NEAR(lo[axis], -0.5f, 1e-3f) << kind << " axis " << axis;
            EXPECT_NEAR(hi[axis], 0.5f, 1e-3f) << kind << " axis " << axis;
        }
    }
}

TEST(ShapeLibrary, CapsuleKeepsRoundEndsAtItsSize) {
    const render::MeshData m = render::ShapeLibrary::capsuleOfSize({0.5f, 3.0f, 0.5f});
    glm::vec3 lo, hi;
    m.bounds(lo, hi);
    EXPECT_NEAR(hi.y - lo.y, 3.0f, 1e-3f);
    EXPECT_NEAR(hi.x - lo.x, 0.5f, 1e-3f);
    // The end is a half-sphere of radius 0.25: a point at 45 degrees sits on it.
    bool found = false;
    for (const render::Vertex& v : m.vertices) {
        const glm::vec3 fromCentre = v.position - glm::vec3(0.0f, 1.25f, 0.0f);
        if (v.position.y > 1.3f) {
            EXPECT_NEAR(glm::length(fromCentre), 0.25f, 1e-3f);
        }
        found = found || v.position.y > 1.3f;
    }
    EXPECT_TRUE(found);
}

}  // namespace
