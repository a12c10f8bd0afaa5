#pragma once
#include <cstddef>

#include "render/gl/GlHeaders.h"
#include "render/mesh/MeshData.h"

namespace render {

// A mesh on the GPU: one vertex array with position (attribute 0), normal (1) and bone / tone
// (2), and 32-bit indices.
class GpuMesh {
public:
    GpuMesh() = default;
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void upload(const MeshData& mesh);
    bool empty() const { return indexCount_ == 0; }
    size_t triangleCount() const { return static_cast<size_t>(indexCount_) / 3; }
    // Draws `instances` copies (gl_InstanceID 0..instances-1).
    void draw(int instances = 1) const;
    // Draws with per-instance attributes read from `buffer`, `stride` bytes per instance, starting
    // `offset` bytes in: `vec4Count` vec4 attributes from location `firstLocation` on.
    void drawWithInstanceData(int instances, GLuint buffer, size_t offset, int stride, int firstLocation,
                              int vec4Count) const;

private:
    GLuint vao_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    GLsizei indexCount_ = 0;
};

}  // namespace render
