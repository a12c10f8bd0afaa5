#pragma once
#include <array>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/ui/Text.h"

namespace eng {

// Text placed in the 3D scene: its box of `size` world units is centred on the entity and lies
// in the entity's local x-y plane (x to the right, y up), turned and scaled with the entity.
class WorldText : public Text {
public:
    static void Describe(TypeBuilder<WorldText>& b);

    glm::vec2 size{4.0f, 1.0f};
    // A badge that must always read: it and everything under its entity are drawn over the scene
    // (never hidden by geometry) and kept inside the screen.
    bool overlay = false;

    WorldText() { fontSize = 1.0f; }
    // The box's corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec3, 4> worldCorners() const;
};

}  // namespace eng
