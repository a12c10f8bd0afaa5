/*
 * Binds a mesh component's own fields after the shared renderer ones, and checks its mesh name on
 * Awake, where an unknown name is logged but kept.
 */
#include "engine/graphics/MeshRenderer.h"

#include "engine/core/TypeRegistry.h"
#include "engine/graphics/MeshKinds.h"

namespace eng {

ENG_REGISTER_COMPONENT(MeshRenderer);

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& b) {
    describeRenderer(b);
    b.field("mesh", &MeshRenderer::mesh).field("size", &MeshRenderer::size).field("tint", &MeshRenderer::tint);
}

void MeshRenderer::Awake() { checkMeshKind(mesh, name()); }

}  // namespace eng
