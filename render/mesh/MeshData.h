#pragma once
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace render {

// Colour slots of a vertex: most of a mesh takes its material's colour; details such as wheels,
// windows or a face stay dark or light whatever the material.
enum class Tone { Material = 0, Dark = 1, Light = 2 };

// One vertex of a procedural mesh: position, normal, the bone (part) it moves with (static meshes
// use bone 0) and its colour slot.
struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float bone = 0.0f;
    float tone = 0.0f;
};

// Triangles on the CPU side, before they go to the GPU. Counter-clockwise front faces seen in a
// left-handed frame (x right, y up, z away from the viewer) are clockwise in GL's terms, so the
// renderer sets glFrontFace(GL_CW); builders here emit faces wound for that.
struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    size_t triangleCount() const { return indices.size() / 3; }
    // Adds another mesh moved by `transform` (normals follow), every vertex bound to `bone`
    // (or keeping its own bone when bone < 0) and painted with `tone`.
    void append(const MeshData& other, const glm::mat4& transform, float bone = -1.0f, Tone tone = Tone::Material);
    // Smallest box holding every vertex.
    void bounds(glm::vec3& lo, glm::vec3& hi) const;
    // Merges vertices that are the same in every attribute and drops triangles without area (the
    // poles and seams of grids), so the vertex stage shades each point once.
    void weld();
};

}  // namespace render
