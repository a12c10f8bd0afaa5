/*
 * Turns a string into positioned quads for a renderer, one for each character that has a bitmap.
 * The text is decoded and cut into paragraphs, wrapParagraph breaks these into measured lines, and
 * layoutText then walks a pen along each line. Wrapping works in atlas pixels and placement in the
 * rectangle's units, with k converting between them. Asking the font for a glyph may bake it, so
 * layout can change the atlas and should come before the atlas is bound for drawing.
 */
#include "render/text/TextLayout.h"

#include <algorithm>

#include "render/text/FontAtlas.h"
#include "render/text/Utf8.h"

namespace render {

namespace {

struct Line {
    std::vector<uint32_t> chars;
    float width = 0.0f;  // atlas pixels
};

bool breaksAnywhere(uint32_t c) { return c >= 0x2E80; }  // CJK and later scripts

// A previous of 0 means there is no left neighbour and so no kerning. A character without a glyph
// takes the space's advance, or 48 * 0.3 = 14.4 atlas pixels when there is no space either.
float advanceOf(FontAtlas& font, uint32_t c, uint32_t previous) {
    const Glyph* g = font.glyph(c);
    float a = g ? g->advance : (font.glyph(' ') ? font.glyph(' ')->advance : FontAtlas::kBakeSize * 0.3f);
    return a + (previous ? font.kerning(previous, c) : 0.0f);
}

float widthOf(FontAtlas& font, const std::vector<uint32_t>& chars) {
    float w = 0.0f;
    uint32_t previous = 0;
    for (uint32_t c : chars) {
        w += advanceOf(font, c, previous);
        previous = c;
    }
    return w;
}

// Greedy wrapping of one paragraph at `maxWidth` (atlas pixels; <= 0 means no wrapping).
void wrapParagraph(FontAtlas& font, const std::vector<uint32_t>& text, float maxWidth, std::vector<Line>& out) {
    // An empty paragraph has width 0 and leaves here as one empty line, which keeps blank lines in
    // the text.
    if (maxWidth <= 0.0f || widthOf(font, text) <= maxWidth) {
        out.push_back({text, widthOf(font, text)});
        return;
    }
    size_t start = 0;
    while (start < text.size()) {
        float w = 0.0f;
        size_t end = start, lastBreak = start;
        uint32_t previous = 0;
        for (; end < text.size(); ++end) {
            float a = advanceOf(font, text[end], previous);
            // The first character of a line is accepted even when it is too wide; otherwise start
            // would never advance and the loop would not end.
            if (w + a > maxWidth && end > start) break;
            w += a;
            previous = text[end];
            if (text[end] == ' ') lastBreak = end + 1;
            else if (breaksAnywhere(text[end]) && end + 1 < text.size()) lastBreak = end + 1;
        }
        // Goes back to the last break, or cuts inside the word if the line has none. With
        // characters 10 wide and a limit of 50, "abc defg" stops at the e; the break after the
        // space makes the line "abc", and "defg" starts the next.
        if (end < text.size() && lastBreak > start) end = lastBreak;
        std::vector<uint32_t> chars(text.begin() + static_cast<long>(start), text.begin() + static_cast<long>(end));
        while (!chars.empty() && chars.back() == ' ') chars.pop_back();
        out.push_back({chars, widthOf(font, chars)});
        start = end;
        while (start < text.size() && text[start] == ' ') ++start;
    }
}

}  // namespace

TextLayoutResult layoutText(FontAtlas& font, const std::string& text, float fontSize, const eng::Rect2D& rect,
                            eng::TextAlignH horizontal, eng::TextAlignV vertical) {
    TextLayoutResult result;
    if (!font.loaded() || text.empty() || !(fontSize > 0.0f)) return result;
    const float k = fontSize / FontAtlas::kBakeSize;  // rectangle units per atlas pixel
    const float rectWidth = rect.width() / k;

    std::vector<Line> lines;
    std::vector<uint32_t> paragraph;
    for (uint32_t c : decodeUtf8(text)) {
        if (c == '\n') {
            wrapParagraph(font, paragraph, rectWidth, lines);
            paragraph.clear();
        } else if (c != '\r') {
            paragraph.push_back(c == '\t' ? ' ' : c);
        }
    }
    // The text after the last '\n' is a paragraph too, even when empty, so lines has at least one
    // entry and size() - 1 below cannot wrap round.
    wrapParagraph(font, paragraph, rectWidth, lines);
    result.lines = static_cast<int>(lines.size());

    const float ascent = font.ascent() * k, descent = font.descent() * k;
    const float lineHeight = (font.ascent() - font.descent() + font.lineGap()) * k;
    // The line gap counts only between lines. With ascent 20, descent -5 and gap 3, two lines take
    // 28 + 25 = 53.
    const float block = lineHeight * static_cast<float>(lines.size() - 1) + (ascent - descent);
    float top = rect.max.y;
    if (vertical == eng::TextAlignV::Middle) top = rect.center().y + block * 0.5f;
    if (vertical == eng::TextAlignV::Bottom) top = rect.min.y + block;

    bool first = true;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const float width = line.width * k;
        float x = rect.min.x;
        if (horizontal == eng::TextAlignH::Center) x = rect.center().x - width * 0.5f;
        if (horizontal == eng::TextAlignH::Right) x = rect.max.x - width;
        const float baseline = top - ascent - lineHeight * static_cast<float>(i);
        uint32_t previous = 0;
        for (uint32_t c : line.chars) {
            if (previous) x += font.kerning(previous, c) * k;
            const Glyph* g = font.glyph(c);
            if (g && g->size.x > 0.0f) {
                PlacedGlyph p;
                p.min = glm::vec2(x + g->offset.x * k, baseline - (g->offset.y + g->size.y) * k);
                p.max = glm::vec2(x + (g->offset.x + g->size.x) * k, baseline - g->offset.y * k);
                // Atlas rows run downwards while y here runs up, so the quad's bottom edge takes
                // the larger atlas row.
                p.uvMin = glm::vec2(g->atlasTopLeft.x, g->atlasBottomRight.y);
                p.uvMax = glm::vec2(g->atlasBottomRight.x, g->atlasTopLeft.y);
                result.glyphs.push_back(p);
                // The quad carries the distance field's margin; the ink lies inside it.
                const glm::vec2 margin(static_cast<float>(FontAtlas::kPadding) * k);
                const eng::Rect2D ink{glm::min(p.min + margin, p.max - margin), glm::max(p.max - margin, p.min + margin)};
                if (first) {
                    result.inkBounds = ink;
                    first = false;
                } else {
                    result.inkBounds.min = glm::min(result.inkBounds.min, ink.min);
                    result.inkBounds.max = glm::max(result.inkBounds.max, ink.max);
                }
            }
            // Kerning was already added before the glyph, so the fallback passes 0 to keep it from
            // counting twice.
            x += (g ? g->advance : advanceOf(font, c, 0)) * k;
            previous = c;
        }
    }
    return result;
}

}  // namespace render
