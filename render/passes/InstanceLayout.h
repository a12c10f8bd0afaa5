#pragma once

namespace render::layout {

// How one instance sits in the data texture: a header, then row-major 3x4 matrices.
//   texel 0: colour (rgba)
//   texel 1: outline width in world units, shading mode, checker cell size, swell
//   texel 2: outline colour
//   texels 3.. : three rows per matrix (one matrix for a shape, one per bone for a stickman)
constexpr int kHeaderTexels = 3;
constexpr int kTexelsPerMatrix = 3;
constexpr int staticStride() { return kHeaderTexels + kTexelsPerMatrix; }
constexpr int skinnedStride(int bones) { return kHeaderTexels + kTexelsPerMatrix * bones; }

// Shading modes (texel 1, y).
enum Mode { Toon = 0, Checker = 1, Unlit = 2 };

// One particle: centre and size, then colour.
constexpr int kParticleTexels = 2;

}  // namespace render::layout
