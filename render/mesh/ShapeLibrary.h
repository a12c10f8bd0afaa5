#pragma once
#include <map>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "render/gl/GpuMesh.h"
#include "render/mesh/MeshData.h"

namespace render {

// The meshes of the track's shapes by mesh kind ("box", "ramp", "ring", "blade", "spike",
// "turret", "bus", "panel", "endblock", "warning", ...), built in code once and kept on the GPU.
// Every shape fills the box from -0.5 to 0.5 on each axis, so a renderer's `size` scales it to
// its bounding box; a capsule is built for its size instead, so its ends stay round.
class ShapeLibrary {
public:
    // The CPU mesh of a kind in the unit box; unknown kinds are boxes.
    static MeshData unitShape(const std::string& kind);
    // A capsule of exactly this size (y is its length).
    static MeshData capsuleOfSize(const glm::vec3& size);
    // Whether the kind is drawn from a mesh built for the renderer's size (see capsuleOfSize).
    static bool builtForSize(const std::string& kind) { return kind == "capsule"; }

    // The GPU mesh for a kind and size, made on first use. Kinds not built for a size ignore it.
    const GpuMesh& mesh(const std::string& kind, const glm::vec3& size);

private:
    std::map<std::string, std::unique_ptr<GpuMesh>> meshes_;
};

}  // namespace render
