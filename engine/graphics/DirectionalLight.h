#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace eng {

class World;

// Sunlight: shines along its entity's forward axis, so rotating the entity moves the light.
class DirectionalLight : public Component {
public:
    glm::vec4 color{1.0f, 0.96f, 0.84f, 1.0f};
    float intensity = 1.0f;
    float shadowStrength = 1.0f;  // 0 = no shadows, 1 = full

    static void Describe(TypeBuilder<DirectionalLight>& b);

    // Unit vector the light travels along (world space).
    glm::vec3 direction() const;
    // The first active, enabled light in creation order; null when there is none.
    static DirectionalLight* main(World& world);
};

}  // namespace eng
