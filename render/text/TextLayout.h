#pragma once
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/Rect2D.h"
#include "engine/ui/Text.h"

namespace render {

class FontAtlas;

// One character placed in a text's own 2D space (y up).
struct PlacedGlyph {
    glm::vec2 min{0.0f}, max{0.0f};  // bottom-left and top-right corners
    // Atlas pixels at those corners (the atlas may still grow this frame, so no 0..1 coordinates).
    glm::vec2 uvMin{0.0f}, uvMax{0.0f};
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;
    eng::Rect2D inkBounds;  // union of the glyphs' own boxes, without the quads' margins (empty when none)
    int lines = 0;
};

// Lays out UTF-8 text in a rectangle: lines split at '\n' and wrapped at the rectangle's width
// (between words, or between any two characters of Chinese text), aligned horizontally per line
// and vertically as a block. `fontSize` is the em size in the rectangle's units. Characters the
// font lacks are left out (a space's width is kept for them).
TextLayoutResult layoutText(FontAtlas& font, const std::string& text, float fontSize, const eng::Rect2D& rect,
                            eng::TextAlignH horizontal, eng::TextAlignV vertical);

}  // namespace render
