#pragma once

namespace render::shaders {

// GLSL ES 3.00 sources (ShaderProgram adds the version line and precision).

// Meshes drawn from per-instance attributes and matrices in the data texture (InstanceLayout.h): static shapes and posed
// stickmen through one program; with OUTLINE defined, the inverted hull of the same instances; with
// DEPTH defined, their depth as the light sees them (kDepthFragment). The fragment shader with
// SHADOW_MAP defined also darkens what lies in the shadows of that depth picture (floors only: a
// software rasteriser pays for the lookups on every pixel the program shades, branch or not).
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kOutlineFragment;
extern const char* const kDepthFragment;

// A full-screen triangle with the sky's vertical gradient.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

// Camera-facing particle discs and the soft round shadows under figures.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;

// Textured or shaped quads: screen UI, world texts, sprites (glyphs from the signed-distance atlas).
extern const char* const kQuadVertex;
extern const char* const kQuadFragment;

}  // namespace render::shaders
