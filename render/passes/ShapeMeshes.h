#pragma once
#include <map>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "render/gl/GpuMesh.h"

namespace render {

// The track's shapes (render/mesh/ShapeLibrary) on the GPU, each uploaded on first use.
class ShapeMeshes {
public:
    // The GPU mesh for a kind and size. Kinds not built for a size ignore it.
    const GpuMesh& mesh(const std::string& kind, const glm::vec3& size);

private:
    std::map<std::string, std::unique_ptr<GpuMesh>> meshes_;
};

}  // namespace render
