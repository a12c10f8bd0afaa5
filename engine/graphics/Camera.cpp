/*
 * Turns an entity's pose and lens fields into view and projection matrices, and picks the camera a
 * world is drawn from. worldToScreenPoint chains both matrices, so its pixels agree with a picture
 * drawn through them. Nothing is cached: each call reads the current transform and fields.
 */
#include "engine/graphics/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace eng {

ENG_REGISTER_COMPONENT(Camera);

void Camera::Describe(TypeBuilder<Camera>& b) {
    b.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("isMain", &Camera::isMain)
        .field("backgroundColor", &Camera::backgroundColor);
}

Camera* Camera::main(World& world) {
    for (Camera* c : world.findObjectsOfType<Camera>()) {
        if (c->isMain && c->enabled()) return c;
    }
    return nullptr;
}

glm::mat4 Camera::viewMatrix() const {
    // Rotation applies first, then translation. Scale is left out, so inverting this pose gives a
    // view in world units.
    glm::mat4 pose = glm::translate(glm::mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    return glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    // The limits keep the planes apart and off zero: near 0.3 with far 0.1 gives a far of 0.3003.
    float nearZ = std::max(nearClip, 1e-4f);
    float farZ = std::max(farClip, nearZ * 1.001f);
    return glm::perspectiveLH_NO(glm::radians(fov), aspect > 0.0f ? aspect : 1.0f, nearZ, farZ);
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world, float screenWidth, float screenHeight) const {
    glm::vec4 view = viewMatrix() * glm::vec4(world, 1.0f);
    float aspect = screenHeight > 0.0f ? screenWidth / screenHeight : 1.0f;
    glm::vec4 clip = projectionMatrix(aspect) * view;
    // w equals the depth in front of the camera, so a point in the camera's own plane would divide
    // by almost zero; it gets the screen centre instead.
    if (std::abs(clip.w) < 1e-6f) return glm::vec3(screenWidth * 0.5f, screenHeight * 0.5f, view.z);
    glm::vec2 ndc(clip.x / clip.w, clip.y / clip.w);
    // Maps -1..1 to pixels: x = 0.5 on an 800 wide screen gives 600. Behind the camera w is
    // negative and mirrors x and y, so check z first.
    return glm::vec3((ndc.x * 0.5f + 0.5f) * screenWidth, (ndc.y * 0.5f + 0.5f) * screenHeight, view.z);
}

}  // namespace eng
