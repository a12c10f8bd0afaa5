#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace eng {

// One live particle of a ParticleEffect, in world space. The renderer draws it as a camera-facing
// quad of `size` world units; age / lifetime tells how far through its life it is.
struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};  // world units per second
    glm::vec4 color{1.0f};
    float size = 0.1f;
    float age = 0.0f;       // seconds since emission
    float lifetime = 1.0f;  // seconds it lives in all
};

}  // namespace eng
