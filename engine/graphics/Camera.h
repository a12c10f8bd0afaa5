#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace eng {

class World;

// A viewpoint: looks along its entity's forward (+z) with +y up and +x to the right of the
// picture. The renderer draws from Camera::main.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    bool isMain = true;  // a candidate for Camera::main
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    static void Describe(TypeBuilder<Camera>& b);

    // The first active, enabled camera marked `main`, in creation order; null when there is none.
    static Camera* main(World& world);

    // World to camera space (x right, y up, z forward, in world units).
    glm::mat4 viewMatrix() const;
    // Camera space to clip space; depth maps near..far to -1..1 (GL conventions).
    glm::mat4 projectionMatrix(float aspect) const;
    // Pixel position of a world point on a screen of the given size (origin bottom left), and in
    // z its distance in front of the camera (negative behind it).
    glm::vec3 worldToScreenPoint(const glm::vec3& world, float screenWidth, float screenHeight) const;
};

}  // namespace eng
