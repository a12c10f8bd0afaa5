/*
 * Binds a sunlight's fields by name, takes its direction from the entity's transform, and picks
 * the light that stands for the whole world.
 */
#include "engine/graphics/DirectionalLight.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace eng {

ENG_REGISTER_COMPONENT(DirectionalLight);

void DirectionalLight::Describe(TypeBuilder<DirectionalLight>& b) {
    b.field("color", &DirectionalLight::color)
        .field("intensity", &DirectionalLight::intensity)
        .field("shadowStrength", &DirectionalLight::shadowStrength);
}

glm::vec3 DirectionalLight::direction() const { return transform().forward(); }

DirectionalLight* DirectionalLight::main(World& world) {
    for (DirectionalLight* l : world.findObjectsOfType<DirectionalLight>()) {
        // Checked on every call, so disabling the first light hands the role to the next enabled
        // one.
        if (l->enabled()) return l;
    }
    return nullptr;
}

}  // namespace eng
