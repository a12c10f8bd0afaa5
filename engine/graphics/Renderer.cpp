/*
 * Decides which material a renderer draws with. A null material_ means the library's default, and
 * ownMaterial_ tells material() whether it may hand out material_ directly or must clone first.
 */
#include "engine/graphics/Renderer.h"

#include "engine/core/World.h"
#include "engine/graphics/MaterialLibrary.h"

namespace eng {

MaterialPtr Renderer::sharedMaterial() const {
    return material_ ? material_ : world().system<MaterialLibrary>().defaultMaterial();
}

void Renderer::setSharedMaterial(MaterialPtr material) {
    material_ = std::move(material);
    ownMaterial_ = false;
}

MaterialPtr Renderer::material() {
    if (!ownMaterial_) {
        material_ = sharedMaterial()->clone();
        ownMaterial_ = true;
    }
    return material_;
}

void Renderer::setMaterial(MaterialPtr material) {
    material_ = std::move(material);
    // Null owns nothing, so the next material() call clones the default.
    ownMaterial_ = material_ != nullptr;
}

}  // namespace eng
