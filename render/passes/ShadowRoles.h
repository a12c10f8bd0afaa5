#pragma once
#include "render/passes/ShadowFrustum.h"
#include "render/scene/FrameScene.h"

namespace render {

// Which shapes take part in the light's depth picture. Floors, and flat areas lying on them,
// receive its shadows and cast none; the standing elements (hazards, posts, panels, the bus,
// blocks) cast and do not receive (their toon shading already has a dark side). Figures stay out:
// they keep their own round shadows.
bool receivesShadowMap(const ShapeDraw& shape);
bool castsIntoShadowMap(const ShapeDraw& shape);

// The shape's bounds in the world (of its unit box).
WorldBox worldBoundsOf(const ShapeDraw& shape);

}  // namespace render
