#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "render/gl/GlHeaders.h"

struct stbtt_fontinfo;

namespace eng {
struct FileRead;
}

namespace render {

// One character in the atlas. Metrics are in atlas pixels at the baking size; `offset` is the
// bitmap's top-left corner relative to the pen on the baseline (y down, as fonts measure).
struct Glyph {
    glm::vec2 atlasTopLeft{0.0f}, atlasBottomRight{0.0f};  // atlas pixels
    glm::vec2 offset{0.0f};
    glm::vec2 size{0.0f};  // bitmap size; 0 for blank characters such as the space
    float advance = 0.0f;
};

// Signed-distance glyphs of one font in one single-channel texture, made with stb_truetype.
// Glyphs are baked the first time they are asked for, unless a baked atlas lies next to the font
// file (game-font.ttf -> game-font.sdf, written by the build's bake_font from that very font):
// then its glyphs are read at load and only characters it lacks are baked on use. Distances let
// one atlas serve every size, a bold weight and a dark outline.
class FontAtlas {
public:
    static constexpr float kBakeSize = 48.0f;      // pixels per em in the atlas
    static constexpr int kPadding = 8;             // distance range around each glyph, pixels
    static constexpr int kWidth = 1024;
    static constexpr int kMaxHeight = 2048;

    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Reads a .ttf/.otf (or the first face of a .ttc), and the baked atlas beside it when there is
    // one for this font (a stale or damaged one is logged and left aside); false with a reason.
    bool loadFile(const std::string& file, std::string& error);
    bool loadMemory(std::vector<uint8_t> bytes, std::string& error);
    bool loaded() const { return font_ != nullptr; }
    // Bakes every code point of the ranges above that the font has (all of them for a font cut
    // down to the game's texts; only ASCII for a full font, whose other characters come on use).
    void bakeCommon();
    // Bakes every character the font holds from U+0020 to U+FFFF (for the build's baked atlas).
    void bakeAll();

    // The glyphs baked so far with their atlas, for loadFile to read back instead of baking them.
    bool saveBaked(const std::string& file, std::string& error) const;
    bool loadBaked(const std::string& file, std::string& error);
    // Where loadFile looks for the baked atlas of a font file.
    static std::string bakedFileFor(const std::string& fontFile);

    // The glyph of a code point, baked on first use; null when the font lacks it.
    const Glyph* glyph(uint32_t codepoint);
    float kerning(uint32_t left, uint32_t right) const;  // atlas pixels
    float ascent() const { return ascent_; }              // atlas pixels above the baseline
    float descent() const { return descent_; }            // below it (negative)
    float lineGap() const { return lineGap_; }
    size_t glyphCount() const { return glyphs_.size(); }

    // The atlas image: one byte per pixel (distance, 128 on the outline), top row first,
    // kWidth wide.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    int height() const { return height_; }

    // GPU side: uploads the image when it changed and binds it to a texture unit.
    void bind(int unit);

private:
    bool place(int w, int h, int& x, int& y);
    uint32_t fontHash() const;
    bool adoptBaked(const eng::FileRead& read, const std::string& file, std::string& error);
    std::vector<uint8_t> bytes_;
    std::unique_ptr<stbtt_fontinfo> font_;
    float scale_ = 1.0f;
    float ascent_ = 0.0f, descent_ = 0.0f, lineGap_ = 0.0f;
    std::map<uint32_t, Glyph> glyphs_;
    std::map<uint32_t, bool> missing_;
    std::vector<uint8_t> pixels_;
    int height_ = 0;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    bool dirty_ = true;
    GLuint texture_ = 0;
    int textureHeight_ = 0;
};

}  // namespace render
