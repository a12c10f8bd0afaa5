#pragma once
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/graphics/Renderer.h"

namespace eng {

// A flat picture in the world (a named sprite image) in the entity's x-y plane, its face toward -z
// (seen by a camera looking along +z), `size` world units wide and high before the scale.
class SpriteRenderer : public Renderer {
public:
    std::string sprite;
    glm::vec4 color{1.0f};
    glm::vec2 size{1.0f};

    static void Describe(TypeBuilder<SpriteRenderer>& b);
};

}  // namespace eng
