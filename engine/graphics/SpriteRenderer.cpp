/*
 * Adds the sprite component to the type registry and lists its own fields after those
 * describeRenderer adds.
 */
#include "engine/core/TypeRegistry.h"
#include "engine/graphics/SpriteRenderer.h"

namespace eng {

ENG_REGISTER_COMPONENT(SpriteRenderer);

void SpriteRenderer::Describe(TypeBuilder<SpriteRenderer>& b) {
    describeRenderer(b);
    b.field("sprite", &SpriteRenderer::sprite).field("color", &SpriteRenderer::color).field("size", &SpriteRenderer::size);
}

}  // namespace eng
