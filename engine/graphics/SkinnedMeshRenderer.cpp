/*
 * Binds a skinned mesh's fields and guards access to its blend shape weights. The list grows only
 * when a weight is set, so a valid index past its end reads as 0.
 */
#include "engine/graphics/SkinnedMeshRenderer.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/graphics/MeshKinds.h"

namespace eng {

ENG_REGISTER_COMPONENT(SkinnedMeshRenderer);

void SkinnedMeshRenderer::Describe(TypeBuilder<SkinnedMeshRenderer>& b) {
    describeRenderer(b);
    b.field("mesh", &SkinnedMeshRenderer::mesh)
        .field("size", &SkinnedMeshRenderer::size)
        .field("tint", &SkinnedMeshRenderer::tint)
        .field("blendShapeWeights", &SkinnedMeshRenderer::blendShapeWeights);
}

void SkinnedMeshRenderer::Awake() { checkMeshKind(mesh, name()); }

float SkinnedMeshRenderer::getBlendShapeWeight(int index) const {
    // Checked before the cast below, where a negative index would turn into a huge size_t.
    if (index < 0 || index >= kMaxBlendShapes) {
        log("SkinnedMeshRenderer on '" + name() + "': no blend shape " + std::to_string(index));
        return 0.0f;
    }
    return index < blendShapeCount() ? blendShapeWeights[static_cast<size_t>(index)] : 0.0f;
}

void SkinnedMeshRenderer::setBlendShapeWeight(int index, float weight) {
    if (index < 0 || index >= kMaxBlendShapes) {
        log("SkinnedMeshRenderer on '" + name() + "': no blend shape " + std::to_string(index) + " (ignored)");
        return;
    }
    // Rejects NaN and infinity before the list is resized or written, so a bad value leaves it
    // unchanged.
    if (!std::isfinite(weight)) {
        log("SkinnedMeshRenderer on '" + name() + "': blend shape weight must be a number (ignored)");
        return;
    }
    // Fills the gap with zeros: setting index 3 when one weight is stored grows the list to four,
    // with 1 and 2 at 0. The range check above caps this growth.
    if (index >= blendShapeCount()) blendShapeWeights.resize(static_cast<size_t>(index) + 1, 0.0f);
    blendShapeWeights[static_cast<size_t>(index)] = weight;
}

}  // namespace eng
