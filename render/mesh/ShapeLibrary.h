#pragma once
#include <string>

#include <glm/vec3.hpp>

#include "render/mesh/MeshData.h"

namespace render {

// The meshes of the track's shapes by mesh kind ("box", "ramp", "ring", "blade", "spike",
// "turret", "bus", "panel", "endblock", "warning", ...), built in code (render/passes/ShapeMeshes keeps
// them on the GPU).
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
};

}  // namespace render
