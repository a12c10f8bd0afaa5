#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace eng {

// The look around a scene: the sky's gradient and the fog that fades far things into its horizon.
// The renderer uses the last active one it finds, so a level's own look replaces the scene's.
class Environment : public Component {
public:
    glm::vec4 skyTop{0.53f, 0.76f, 0.96f, 1.0f};
    glm::vec4 skyHorizon{0.86f, 0.94f, 1.0f, 1.0f};  // also the fog's colour
    glm::vec2 fog{45.0f, 140.0f};                     // distances where fog starts and hides everything

    static void Describe(TypeBuilder<Environment>& b);
};

}  // namespace eng
