#pragma once
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/graphics/Renderer.h"

namespace eng {

// Draws one of the procedural meshes (MeshKinds.h) with the renderer's material, scaled by the
// entity's transform. `size` is the mesh's bounding box in local units; `tint` multiplies the
// material's main colour for content that only needs a differently coloured copy of a shape
// (game rules read material colours, never the tint).
class MeshRenderer : public Renderer {
public:
    std::string mesh = "box";
    glm::vec3 size{1.0f};
    glm::vec4 tint{1.0f};

    static void Describe(TypeBuilder<MeshRenderer>& b);
    void Awake() override;
};

}  // namespace eng
