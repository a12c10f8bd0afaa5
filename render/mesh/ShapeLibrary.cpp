#include "render/mesh/ShapeLibrary.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "render/mesh/Primitives.h"

namespace render {

namespace {

namespace prim = primitives;

glm::mat4 at(const glm::vec3& p) { return glm::translate(glm::mat4(1.0f), p); }
glm::mat4 scaled(const glm::vec3& s) { return glm::scale(glm::mat4(1.0f), s); }
glm::mat4 turnX(float degrees) { return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), glm::vec3(1, 0, 0)); }

// Stretches a mesh so its bounds become the unit box (flat axes stay flat).
MeshData fitUnitBox(const MeshData& mesh) {
    glm::vec3 lo, hi;
    mesh.bounds(lo, hi);
    glm::vec3 extent = hi - lo, centre = (lo + hi) * 0.5f, scale(1.0f);
    for (int i = 0; i < 3; ++i) scale[i] = extent[i] > 1e-6f ? 1.0f / extent[i] : 1.0f;
    MeshData out;
    out.append(mesh, scaled(scale) * at(-centre));
    return out;
}

MeshData plane() {
    MeshData m;
    glm::vec3 n(0, 1, 0);
    m.vertices = {{{-0.5f, 0, -0.5f}, n, 0, 0}, {{0.5f, 0, -0.5f}, n, 0, 0}, {{0.5f, 0, 0.5f}, n, 0, 0}, {{-0.5f, 0, 0.5f}, n, 0, 0}};
    m.indices = {0, 1, 2, 0, 2, 3};
    prim::orientFaces(m);
    return m;
}

// A hazard's cutting part: a thick, pointed slab in the x-y plane.
MeshData blade() {
    return prim::prism({{-0.5f, -0.12f}, {-0.5f, 0.12f}, {-0.1f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.1f, -0.5f}}, 0.12f);
}

// A base, a swivelling head and a dark barrel along +z (the way it shoots).
MeshData turret() {
    MeshData m;
    m.append(prim::cylinder(0.45f, 0.3f, 14), at({0, 0.15f, 0}));
    m.append(prim::sphere(0.34f, 12, 8), at({0, 0.55f, 0}));
    m.append(prim::cylinder(0.09f, 0.7f, 8), at({0, 0.6f, 0.45f}) * turnX(90.0f), -1.0f, Tone::Dark);
    m.append(prim::cylinder(0.12f, 0.12f, 8), at({0, 0.6f, 0.8f}) * turnX(90.0f), -1.0f, Tone::Dark);
    return m;
}

// A toy bus parked across the track, long along x: a floor, a roof on slim pillars and closed ends
// with dark windscreens, its long sides open as one wide door each, so the crowd that runs along z
// walks in through the door and out the other side instead of through a wall.
MeshData bus() {
    MeshData m;
    m.append(prim::roundedBox({1.55f, 0.07f, 0.8f}, 0.05f, 1), at({0, 0.32f, 0}));
    m.append(prim::roundedBox({1.62f, 0.11f, 0.86f}, 0.1f, 2), at({0, 1.42f, 0}));
    for (float end : {-1.0f, 1.0f}) {
        m.append(prim::roundedBox({0.13f, 0.55f, 0.84f}, 0.1f, 2), at({end * 1.48f, 0.86f, 0}));
        m.append(prim::box({0.02f, 0.2f, 0.62f}), at({end * 1.62f, 1.02f, 0}), -1.0f, Tone::Dark);
        for (float side : {-1.0f, 1.0f}) {
            m.append(prim::box({0.05f, 0.5f, 0.05f}), at({end * 0.78f, 0.88f, side * 0.78f}));
            m.append(prim::cylinder(0.25f, 0.16f, 12), at({end * 1.0f, 0.25f, side * 0.74f}) * turnX(90.0f), -1.0f,
                     Tone::Dark);
        }
    }
    // The door frames' dark headers over both open sides.
    for (float side : {-1.0f, 1.0f}) m.append(prim::box({1.35f, 0.05f, 0.02f}), at({0, 1.26f, side * 0.84f}), -1.0f, Tone::Dark);
    return m;
}

// A turret's warning sign: a triangular plate in the x-y plane with a dark "!" on both faces.
MeshData warningSign() {
    MeshData m = prim::prism({{-0.5f, -0.433f}, {0.0f, 0.433f}, {0.5f, -0.433f}}, 0.08f);
    for (float side : {-1.0f, 1.0f}) {
        m.append(prim::box({0.045f, 0.16f, 0.01f}), at({0, 0.02f, side * 0.05f}), -1.0f, Tone::Dark);
        m.append(prim::box({0.045f, 0.045f, 0.01f}), at({0, -0.27f, side * 0.05f}), -1.0f, Tone::Dark);
    }
    return m;
}

// A gate panel: a thin slab with rounded edges.
MeshData panel() { return prim::roundedBox({0.5f, 0.5f, 0.05f}, 0.04f, 1); }

// An end block of the ladder: a block with soft edges and a light top rim.
MeshData endBlock() {
    MeshData m = prim::roundedBox({0.5f, 0.5f, 0.5f}, 0.06f, 1);
    return m;
}

}  // namespace

MeshData ShapeLibrary::unitShape(const std::string& kind) {
    if (kind == "sphere") return prim::sphere(0.5f, 16, 10);
    if (kind == "cylinder") return prim::cylinder(0.5f, 1.0f, 16);
    if (kind == "plane") return plane();
    if (kind == "ramp") return prim::wedge();
    if (kind == "ring") return fitUnitBox(prim::torus(0.4f, 0.1f, 24, 8));
    if (kind == "blade") return fitUnitBox(blade());
    if (kind == "spike") return fitUnitBox(prim::cone(0.5f, 1.0f, 10));
    if (kind == "turret") return fitUnitBox(turret());
    if (kind == "bus") return fitUnitBox(bus());
    if (kind == "panel") return fitUnitBox(panel());
    if (kind == "warning") return fitUnitBox(warningSign());
    if (kind == "endblock") return endBlock();
    if (kind == "capsule") return capsuleOfSize(glm::vec3(1.0f, 2.0f, 1.0f));
    return prim::box(glm::vec3(0.5f));
}

MeshData ShapeLibrary::capsuleOfSize(const glm::vec3& size) {
    const glm::vec3 s = glm::max(size, glm::vec3(1e-4f));
    const float radius = 0.5f * std::min(s.x, s.z);
    MeshData round = prim::capsule(radius, std::max(0.0f, s.y - 2.0f * radius), 12, 4);
    MeshData out;
    out.append(round, scaled({s.x / (2.0f * radius), 1.0f, s.z / (2.0f * radius)}));
    return out;
}

}  // namespace render
