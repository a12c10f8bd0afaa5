/*
 * Joins meshes into one vertex and index list, measures them and removes duplicates. Parts are
 * typically appended with their transforms first and welded afterwards, since append() copies
 * vertices as they come and weld() rebuilds both lists. Indices count from the start of the
 * combined vertex list throughout.
 */
#include "render/mesh/MeshData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace render {

void MeshData::append(const MeshData& other, const glm::mat4& transform, float bone, Tone tone) {
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    // The inverse transpose keeps normals at right angles to a stretched surface. Scaling x by 2
    // turns the direction (1, 1, 0) into (0.5, 1, 0), which leans away from the stretch.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    // A mirroring transform turns the winding around; swap two corners to keep faces outward.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    for (const Vertex& v : other.vertices) {
        Vertex out;
        out.position = glm::vec3(transform * glm::vec4(v.position, 1.0f));
        glm::vec3 n = normalMatrix * v.normal;
        float len = glm::length(n);
        // A normal too short to normalize is replaced by the untransformed one, which avoids
        // dividing by almost zero.
        out.normal = len > 1e-8f ? n / len : v.normal;
        out.bone = bone >= 0.0f ? bone : v.bone;
        out.tone = tone == Tone::Material ? v.tone : static_cast<float>(tone);
        vertices.push_back(out);
    }
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        // Indices move past the vertices already present: with 24 of them, index 3 becomes 27.
        uint32_t a = other.indices[i] + base, b = other.indices[i + 1] + base, c = other.indices[i + 2] + base;
        if (mirrored) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
}

void MeshData::bounds(glm::vec3& lo, glm::vec3& hi) const {
    if (vertices.empty()) {
        lo = hi = glm::vec3(0.0f);
        return;
    }
    // Starts inside out, so the first vertex sets both corners.
    lo = glm::vec3(std::numeric_limits<float>::max());
    hi = -lo;
    for (const Vertex& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
}

void MeshData::weld() {
    // Attributes rounded to 1e-5, so the same point reached by two routes still merges.
    auto key = [](const Vertex& v) {
        auto q = [](float f) { return static_cast<long>(std::lround(f * 1e5f)); };
        return std::make_tuple(q(v.position.x), q(v.position.y), q(v.position.z), q(v.normal.x), q(v.normal.y),
                               q(v.normal.z), q(v.bone), q(v.tone));
    };
    std::map<decltype(key(Vertex())), uint32_t> seen;
    std::vector<Vertex> kept;
    std::vector<uint32_t> remap(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        // The first vertex with a given key is kept and later ones point to it. If vertices 0 and
        // 2 of four match, three are kept and remap is 0, 1, 0, 2.
        auto [it, added] = seen.emplace(key(vertices[i]), static_cast<uint32_t>(kept.size()));
        if (added) kept.push_back(vertices[i]);
        remap[i] = it->second;
    }
    std::vector<uint32_t> triangles;
    triangles.reserve(indices.size());
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = remap[indices[i]], b = remap[indices[i + 1]], c = remap[indices[i + 2]];
        // Merging can leave a triangle with a repeated corner, which covers nothing.
        if (a == b || b == c || a == c) continue;
        const glm::vec3 area = glm::cross(kept[b].position - kept[a].position, kept[c].position - kept[a].position);
        // Catches slivers whose corners are distinct vertices. The cross product's length is twice
        // the area, so the limit on its square means a length of about 1e-7.
        if (glm::dot(area, area) < 1e-14f) continue;
        triangles.insert(triangles.end(), {a, b, c});
    }
    vertices = std::move(kept);
    indices = std::move(triangles);
}

}  // namespace render
