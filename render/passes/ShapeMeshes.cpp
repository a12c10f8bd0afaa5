/*
 * Builds each shape's mesh on first request, uploads it and returns the cached copy afterwards.
 */
#include "render/passes/ShapeMeshes.h"

#include <cstdio>

#include "render/mesh/ShapeLibrary.h"

namespace render {

const GpuMesh& ShapeMeshes::mesh(const std::string& kind, const glm::vec3& size) {
    const bool sized = ShapeLibrary::builtForSize(kind);
    std::string key = kind;
    if (sized) {
        char buffer[96];
        // Sizes equal to three decimals share a mesh: 1.0001 and 1.0004 both give 1.000.
        std::snprintf(buffer, sizeof buffer, "%s/%.3f/%.3f/%.3f", kind.c_str(), size.x, size.y, size.z);
        key = buffer;
    }
    auto it = meshes_.find(key);
    if (it != meshes_.end()) return *it->second;
    auto gpu = std::make_unique<GpuMesh>();
    gpu->upload(sized ? ShapeLibrary::capsuleOfSize(size) : ShapeLibrary::unitShape(kind));
    return *meshes_.emplace(key, std::move(gpu)).first->second;
}

}  // namespace render
