/*
 * Builds simple solids as vertex and index lists, with normals worked out from each shape's
 * formula. Curved surfaces go through addGrid, which asks a function for the point and normal at
 * each grid position; flat parts use quads, discs or fans. The builders do not track winding while
 * they emit triangles: orientFaces runs at the end and turns each one to agree with its normals,
 * so correct normals are what decides the facing. Grid shapes keep duplicate vertices at seams and
 * poles, which MeshData::weld can merge.
 */
#include "render/mesh/Primitives.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace render::primitives {

namespace {

constexpr float kPi = 3.14159265358979f;

// Bone and tone start at 0; MeshData::append can set them later.
uint32_t addVertex(MeshData& m, const glm::vec3& p, const glm::vec3& n) {
    m.vertices.push_back({p, n, 0.0f, 0.0f});
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

// Splits the quad along a-c, so the corners must follow each other around the edge.
void addQuad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A flat face: four corners in order around it, one shared normal.
void addFlatQuad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    uint32_t ia = addVertex(m, a, n), ib = addVertex(m, b, n), ic = addVertex(m, c, n), id = addVertex(m, d, n);
    addQuad(m, ia, ib, ic, id);
}

// A grid of rings x segments vertices from a surface function; quads between neighbours.
template <class Surface>
void addGrid(MeshData& m, int rings, int segments, Surface surface) {
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (int i = 0; i <= rings; ++i) {
        // One column more than there are segments: the last lies on the first for a closed shape
        // but has its own vertices. Two rings of four segments give 15 vertices and 16 triangles.
        for (int j = 0; j <= segments; ++j) {
            glm::vec3 p, n;
            surface(i, j, p, n);
            addVertex(m, p, n);
        }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            // The corner's index in row order. With base 0 and rows of 5, i = 1 and j = 2 give 7,
            // and the quad is 7, 12, 13, 8.
            uint32_t a = base + static_cast<uint32_t>(i) * row + static_cast<uint32_t>(j);
            addQuad(m, a, a + row, a + row + 1, a + 1);
        }
    }
}

void addDisc(MeshData& m, float radius, float y, int segments, bool up) {
    glm::vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
    uint32_t centre = addVertex(m, glm::vec3(0.0f, y, 0.0f), n);
    uint32_t first = static_cast<uint32_t>(m.vertices.size());
    for (int j = 0; j < segments; ++j) {
        float a = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
        addVertex(m, glm::vec3(std::cos(a) * radius, y, std::sin(a) * radius), n);
    }
    for (int j = 0; j < segments; ++j) {
        uint32_t a = first + static_cast<uint32_t>(j);
        // The last triangle wraps to the first rim vertex, so a disc needs no seam column.
        uint32_t b = first + static_cast<uint32_t>((j + 1) % segments);
        m.indices.insert(m.indices.end(), {centre, a, b});
    }
}

}  // namespace

// Compares the cross product of two edges with the sum of the corner normals and swaps two corners
// if they oppose. Normals must be set beforehand. Triangles without area give 0 and are left
// alone.
void orientFaces(MeshData& mesh) {
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vertex& a = mesh.vertices[mesh.indices[i]];
        const Vertex& b = mesh.vertices[mesh.indices[i + 1]];
        const Vertex& c = mesh.vertices[mesh.indices[i + 2]];
        glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0.0f) std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    }
}

// h holds half sizes, each above zero because the face normals are normalized from them. Faces
// share no vertices, 24 in all, which keeps the edges sharp.
MeshData box(const glm::vec3& h) {
    MeshData m;
    const glm::vec3 x(h.x, 0, 0), y(0, h.y, 0), z(0, 0, h.z);
    auto face = [&](glm::vec3 n, glm::vec3 u, glm::vec3 v) {
        // The scaled axis serves twice: as the centre of the face and, normalized, as its normal.
        glm::vec3 c = n;
        addFlatQuad(m, c - u - v, c + u - v, c + u + v, c - u + v, glm::normalize(n));
    };
    face(x, y, z);
    face(-x, y, z);
    face(y, x, z);
    face(-y, x, z);
    face(z, x, y);
    face(-z, x, y);
    orientFaces(m);
    return m;
}

MeshData roundedBox(const glm::vec3& h, float radius, int segments) {
    // A sphere grid whose octants are pushed apart to the box's inner corners: normals stay the
    // sphere's, so shading is smooth over the edges and flat on the faces.
    const float r = std::min({radius, h.x, h.y, h.z});
    const glm::vec3 inner = h - glm::vec3(r);
    const int s = std::max(1, segments);
    const int rings = 2 * s + 1, around = 4 * (s + 1);
    MeshData m;
    // Ring i: polar angle; rings s and s+1 share the equator angle (the flat band between them).
    auto polar = [&](int i) {
        // The repeated angle needs one ring more than the steps. With s = 2 the six rings lie at
        // 0, 45, 90, 90, 135 and 180 degrees.
        int k = i <= s ? i : i - 1;
        return kPi * static_cast<float>(k) / static_cast<float>(2 * s);
    };
    auto azimuth = [&](int j) {
        // Each quadrant holds both of its end angles, so neighbours meet at the same angle with
        // different corner offsets. With s = 2, j = 2 and j = 3 are both at 90 degrees, and the
        // quad between them spans a flat side.
        int quadrant = j / (s + 1), step = j % (s + 1);
        return kPi * 0.5f * static_cast<float>(quadrant) + kPi * 0.5f * static_cast<float>(step) / static_cast<float>(s);
    };
    addGrid(m, rings, around, [&](int i, int j, glm::vec3& p, glm::vec3& n) {
        // The extra last column wraps to column 0, including its quadrant, so the outline closes.
        float t = polar(i), a = azimuth(j % around);
        n = glm::vec3(std::sin(t) * std::cos(a), std::cos(t), std::sin(t) * std::sin(a));
        int quadrant = (j % around) / (s + 1);
        // The signs follow those of the cosine and sine in each quadrant, and of y in each half,
        // so every point moves outward to its own corner.
        glm::vec3 sign(quadrant == 0 || quadrant == 3 ? 1.0f : -1.0f, i <= s ? 1.0f : -1.0f,
                       quadrant <= 1 ? 1.0f : -1.0f);
        p = n * r + sign * inner;
    });
    orientFaces(m);
    return m;
}

MeshData sphere(float radius, int segments, int rings) {
    MeshData m;
    addGrid(m, rings, segments, [&](int i, int j, glm::vec3& p, glm::vec3& n) {
        // Runs from the top pole to the bottom one: with 4 rings, ring 1 is at 45 degrees. All
        // vertices of a pole ring fall on one point, so half of each quad there has no area.
        float t = kPi * static_cast<float>(i) / static_cast<float>(rings);
        float a = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
        n = glm::vec3(std::sin(t) * std::cos(a), std::cos(t), std::sin(t) * std::sin(a));
        p = n * radius;
    });
    orientFaces(m);
    return m;
}

MeshData capsule(float radius, float cylinderHeight, int segments, int ringsPerCap, int middleRings) {
    return tube(radius, cylinderHeight, segments, ringsPerCap, ringsPerCap, middleRings);
}

// Stacks two half-spheres with separate ring counts and joins them by a straight part.
// cylinderHeight leaves out the caps, so the total height is cylinderHeight + 2 * radius, centred
// on y = 0.
MeshData tube(float radius, float cylinderHeight, int segments, int topRings, int bottomRings, int middleRings) {
    MeshData m;
    const int top = std::max(1, topRings), bottom = std::max(1, bottomRings), middle = std::max(0, middleRings);
    // The added 1 is the step between the two equators. With top 4, bottom 2 and middle 1 there
    // are 8: rings 0 to 4 form the top, 5 lies halfway down and 6 to 8 form the bottom.
    const int rings = top + bottom + 1 + middle;
    const float half = cylinderHeight * 0.5f;
    addGrid(m, rings, segments, [&](int i, int j, glm::vec3& p, glm::vec3& n) {
        float a = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
        float polar = 0.5f * kPi, y = 0.0f;
        if (i <= top) {  // top half-sphere, pole to equator
            polar = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(top);
            y = half;
        } else if (i <= top + middle) {  // rings along the straight part
            y = half - cylinderHeight * static_cast<float>(i - top) / static_cast<float>(middle + 1);
        } else {  // bottom half-sphere, equator to pole
            polar = 0.5f * kPi * (1.0f + static_cast<float>(i - top - middle - 1) / static_cast<float>(bottom));
            y = -half;
        }
        n = glm::vec3(std::sin(polar) * std::cos(a), std::cos(polar), std::sin(polar) * std::sin(a));
        p = n * radius + glm::vec3(0.0f, y, 0.0f);
    });
    orientFaces(m);
    return m;
}

MeshData cylinder(float radius, float height, int segments) {
    MeshData m;
    const float half = height * 0.5f;
    addGrid(m, 1, segments, [&](int i, int j, glm::vec3& p, glm::vec3& n) {
        float a = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
        n = glm::vec3(std::cos(a), 0.0f, std::sin(a));
        p = glm::vec3(n.x * radius, i == 0 ? half : -half, n.z * radius);
    });
    // The discs have their own rim vertices with vertical normals, so the edge to the side stays
    // sharp.
    addDisc(m, radius, half, segments, true);
    addDisc(m, radius, -half, segments, false);
    orientFaces(m);
    return m;
}

MeshData cone(float radius, float height, int segments) {
    MeshData m;
    // A normal of (cos, slope, sin) is at right angles to the slanted side: radius 1 and height 2
    // give 0.5. The lower limit on height avoids a division by zero.
    const float slope = radius / std::max(height, 1e-6f);
    addGrid(m, 1, segments, [&](int i, int j, glm::vec3& p, glm::vec3& n) {
        // Each tip vertex takes the angle halfway along its segment, so its normal suits that one
        // face. With 8 segments the first is at 22.5 degrees.
        float a = 2.0f * kPi * (static_cast<float>(j) + (i == 0 ? 0.5f : 0.0f)) / static_cast<float>(segments);
        n = glm::normalize(glm::vec3(std::cos(a), slope, std::sin(a)));
        // The base lies at y = 0 and the tip at height, so unlike the cylinder the shape is not
        // centred.
        p = i == 0 ? glm::vec3(0.0f, height, 0.0f) : glm::vec3(std::cos(a) * radius, 0.0f, std::sin(a) * radius);
    });
    addDisc(m, radius, 0.0f, segments, false);
    orientFaces(m);
    return m;
}

MeshData torus(float major, float minor, int segments, int tubeSegments) {
    MeshData m;
    addGrid(m, segments, tubeSegments, [&](int i, int j, glm::vec3& p, glm::vec3& n) {
        float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        float b = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(tubeSegments);
        glm::vec3 radial(std::cos(a), std::sin(a), 0.0f);
        n = radial * std::cos(b) + glm::vec3(0.0f, 0.0f, std::sin(b));
        // The ring lies in the xy plane around the z axis. Major 2 and minor 0.5 reach from x =
        // 1.5 on the inside to 2.5 on the outside.
        p = radial * major + n * minor;
    });
    orientFaces(m);
    return m;
}

// Fills half of a unit cube centred on the origin, with the slope rising towards +z.
MeshData wedge() {
    MeshData m;
    const float h = 0.5f;
    // Floor, back wall and slope.
    addFlatQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
    addFlatQuad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
    addFlatQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, h, h}, {-h, h, h}, glm::normalize(glm::vec3(0, 1, -1)));
    // Two triangular sides.
    for (float sx : {-h, h}) {
        glm::vec3 n(sx > 0 ? 1.0f : -1.0f, 0, 0);
        uint32_t a = addVertex(m, {sx, -h, -h}, n), b = addVertex(m, {sx, -h, h}, n), c = addVertex(m, {sx, h, h}, n);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    orientFaces(m);
    return m;
}

// Extrudes the outline along z, centred on 0. Fewer than three points give an empty mesh, and
// neighbouring points must differ, as each edge's normal is normalized.
MeshData prism(const std::vector<glm::vec2>& outline, float depth) {
    MeshData m;
    const size_t n = outline.size();
    if (n < 3) return m;
    const float h = depth * 0.5f;
    for (float z : {-h, h}) {
        glm::vec3 normal(0, 0, z > 0 ? 1.0f : -1.0f);
        uint32_t first = static_cast<uint32_t>(m.vertices.size());
        for (const glm::vec2& p : outline) addVertex(m, glm::vec3(p, z), normal);
        // A fan from the first point, so five points give three triangles. It fits convex
        // outlines; a notch could be covered over.
        for (uint32_t i = 1; i + 1 < n; ++i) m.indices.insert(m.indices.end(), {first, first + i, first + i + 1});
    }
    for (size_t i = 0; i < n; ++i) {
        glm::vec2 a = outline[i], b = outline[(i + 1) % n];
        glm::vec2 edge = b - a;
        // The edge from (0, 0) to (1, 0) gets the normal (0, -1, 0), below it. A clockwise outline
        // would turn the side walls inward, because orientFaces follows these normals.
        glm::vec3 normal = glm::normalize(glm::vec3(edge.y, -edge.x, 0.0f));  // outward for a counter-clockwise outline
        addFlatQuad(m, glm::vec3(a, -h), glm::vec3(b, -h), glm::vec3(b, h), glm::vec3(a, h), normal);
    }
    orientFaces(m);
    return m;
}

}  // namespace render::primitives
