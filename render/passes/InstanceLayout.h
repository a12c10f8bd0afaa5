#pragma once
#include <glm/vec4.hpp>

namespace render::layout {

// What a mesh instance carries as per-instance vertex attributes (locations 3 to 6). Its
// matrices sit in the data texture from texel `matrixBase` on: three rows per matrix, one matrix
// for a shape, one per bone for a stickman.
struct InstanceHeader {
    glm::vec4 color{1.0f};
    glm::vec4 params{0.0f};  // outline width in world units, shading mode, checker cell size, swell
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 matrixBase{0.0f};  // x: first texel
};
constexpr int kFirstInstanceAttribute = 3;
constexpr int kTexelsPerMatrix = 3;

// Shading modes (params.y). PatternFirst + n is toon shading with colour-blind pattern n (0 stripes,
// 1 dots, 2 chevrons, 3 checks, 4 waves) drawn over the colour, params.z being the pattern's cell size.
// FloorBands, FloorLanes and FloorDiamonds are the checker's other floor patterns: bands across the
// track, lanes along it, tiles turned by 45 degrees.
enum Mode { Toon = 0, Checker = 1, Unlit = 2, PatternFirst = 3, FloorBands = 8, FloorLanes = 9, FloorDiamonds = 10 };
constexpr int kPatternCount = 5;
constexpr int kFloorPatternCount = 4;  // Checker, FloorBands, FloorLanes, FloorDiamonds
inline bool isFloor(Mode m) { return m == Checker || m >= FloorBands; }
// An opaque floor's second tone rides in its colour's alpha (unused by opaque draws) as 2 + tone:
// below 0 the other cells are darker by that share, above 0 lighter toward white.
constexpr float kToneBase = 2.0f;
constexpr float kDefaultFloorTone = -0.16f;

}  // namespace render::layout
