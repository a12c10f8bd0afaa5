/*
 * Disables the mesh renderer on its own entity in Start; an entity without one is left alone.
 */
#include "game/flow/VisibleMeBehaviour.h"

#include "engine/core/TypeRegistry.h"
#include "engine/graphics/MeshRenderer.h"

ENG_REGISTER_COMPONENT(VisibleMeBehaviour);

void VisibleMeBehaviour::Describe(eng::TypeBuilder<VisibleMeBehaviour>&) {}

void VisibleMeBehaviour::Start() {
    if (eng::MeshRenderer* mesh = getComponent<eng::MeshRenderer>()) mesh->setEnabled(false);
}
