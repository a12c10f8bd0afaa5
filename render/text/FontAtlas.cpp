/*
 * Bakes the characters of one font into signed-distance bitmaps packed in a single image, and
 * hands that image to OpenGL. Loading parses the font bytes and starts an empty atlas, then may
 * replace it with one baked earlier. glyph() answers from its map, or bakes the character, finds
 * room through place() and copies the bitmap in. A baked atlas holds the map, the missing set, the
 * image and the shelf position together, so baking can go on where it stopped. Changes to the
 * image set dirty_, and bind() uploads it on its next call.
 */
#include "render/text/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include <stb/stb_truetype.h>

#include "engine/core/Log.h"
#include "engine/store/FileRead.h"
#include "render/gl/GlFunctions.h"

namespace render {

FontAtlas::FontAtlas() = default;

FontAtlas::~FontAtlas() {
    if (texture_ && gl.DeleteTextures) gl.DeleteTextures(1, &texture_);
}

bool FontAtlas::loadFile(const std::string& file, std::string& error) {
    // The same capped read as every other file: a device or FIFO named as the font is refused, not read forever.
    const eng::FileRead read = eng::FileRead::of(file);
    if (!read.ok()) {
        error = "cannot read font " + read.describe(file);
        return false;
    }
    std::vector<uint8_t> bytes(read.text.begin(), read.text.end());
    if (!loadMemory(std::move(bytes), error)) {
        error = file + ": " + error;
        return false;
    }
    // No baked atlas beside the font (the web page, a system font) is the usual case, not a fault.
    const eng::FileRead baked = eng::FileRead::of(bakedFileFor(file));
    std::string why;
    // Only a missing file is passed over in silence; other read failures go into adoptBaked, which
    // turns them into a message. Either way the font itself stays loaded.
    if (baked.status != eng::FileRead::Status::Missing && !adoptBaked(baked, bakedFileFor(file), why)) {
        eng::log("font: " + why + "; glyphs are baked as texts use them");
    }
    return true;
}

std::string FontAtlas::bakedFileFor(const std::string& fontFile) {
    const size_t slash = fontFile.find_last_of('/');
    const size_t dot = fontFile.find_last_of('.');
    // A dot counts as an extension only after the last slash: fonts/game.ttf gives fonts/game.sdf,
    // while fonts.d/game gives fonts.d/game.sdf.
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? fontFile.substr(0, dot) : fontFile) + ".sdf";
}

bool FontAtlas::loadMemory(std::vector<uint8_t> bytes, std::string& error) {
    // stb_truetype keeps a pointer into these bytes rather than a copy, so bytes_ must stay
    // unchanged for as long as font_ is in use. The old font and glyphs are dropped before the new
    // bytes are checked, so a failed load leaves no font loaded.
    bytes_ = std::move(bytes);
    font_.reset();
    glyphs_.clear();
    missing_.clear();
    if (bytes_.size() < 12) {
        error = "not a font file";
        return false;
    }
    const int offset = stbtt_GetFontOffsetForIndex(bytes_.data(), 0);
    auto info = std::make_unique<stbtt_fontinfo>();
    if (offset < 0 || !stbtt_InitFont(info.get(), bytes_.data(), offset)) {
        error = "not a font file stb_truetype can read";
        return false;
    }
    font_ = std::move(info);
    // Turns font units into atlas pixels: at 1000 units per em the scale is 48 / 1000 = 0.048, and
    // an advance of 600 units is 28.8 pixels.
    scale_ = stbtt_ScaleForMappingEmToPixels(font_.get(), kBakeSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(font_.get(), &ascent, &descent, &gap);
    ascent_ = static_cast<float>(ascent) * scale_;
    descent_ = static_cast<float>(descent) * scale_;
    lineGap_ = static_cast<float>(gap) * scale_;
    height_ = 512;
    pixels_.assign(static_cast<size_t>(kWidth) * static_cast<size_t>(height_), 0);
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    dirty_ = true;
    return true;
}

void FontAtlas::bakeCommon() {
    if (!font_) return;
    for (uint32_t c = 32; c < 127; ++c) glyph(c);
    // A font cut down to the game's texts has few glyphs: bake them all now. A full font would
    // fill the atlas with characters never shown, so it bakes the rest on use.
    int held = 0;
    const uint32_t ranges[][2] = {{0x00A0, 0x00FF}, {0x2000, 0x206F}, {0x3000, 0x303F}, {0x4E00, 0x9FFF}, {0xFF00, 0xFFEF}};
    std::vector<uint32_t> present;
    for (const auto& r : ranges) {
        for (uint32_t c = r[0]; c <= r[1]; ++c) {
            if (stbtt_FindGlyphIndex(font_.get(), static_cast<int>(c)) != 0) {
                present.push_back(c);
                // Counting comes before baking: 600 characters are all baked, but the 601st ends
                // the method with none of these ranges added.
                if (++held > 600) return;
            }
        }
    }
    for (uint32_t c : present) glyph(c);
}

void FontAtlas::bakeAll() {
    if (!font_) return;
    for (uint32_t c = 0x20; c <= 0xFFFF; ++c) {
        // Testing the font first keeps absent characters out of missing_: glyph() would record
        // each one, and saveBaked would write them all to the file.
        if (c == 0x20 || stbtt_FindGlyphIndex(font_.get(), static_cast<int>(c)) != 0) glyph(c);
    }
}

// ---------------------------------------------------------------- the baked atlas
//
// Layout, in the byte order of the machine that baked it (the build's own): the header below,
// then per glyph its code point and nine floats (top-left, bottom-right, offset, size, advance),
// then the code points known to be missing, then the atlas rows.

namespace {

constexpr char kBakedMagic[4] = {'S', 'D', 'F', '1'};

// Copied to and from the file as raw memory, so a change of field order or size changes the
// format. The shelf fields let place() go on after the last saved glyph.
struct BakedHeader {
    char magic[4];
    uint32_t fontHash;
    uint32_t fontBytes;
    float bakeSize;
    int32_t padding;
    int32_t width;
    int32_t height;
    int32_t shelfX, shelfY, shelfHeight;
    uint32_t glyphs;
    uint32_t missing;
};

// The order of the values is fixed in two places, the initialiser in saveBaked and the indices in
// adoptBaked, which must agree.
struct BakedGlyph {
    uint32_t codepoint;
    float values[9];
};

}  // namespace

// FNV-1a over the font's bytes: an atlas baked from another font is refused.
uint32_t FontAtlas::fontHash() const {
    uint32_t h = 2166136261u;
    for (uint8_t b : bytes_) h = (h ^ b) * 16777619u;
    return h;
}

bool FontAtlas::saveBaked(const std::string& file, std::string& error) const {
    if (!font_) {
        error = "no font loaded";
        return false;
    }
    BakedHeader header{};
    std::memcpy(header.magic, kBakedMagic, sizeof kBakedMagic);
    header.fontHash = fontHash();
    header.fontBytes = static_cast<uint32_t>(bytes_.size());
    header.bakeSize = kBakeSize;
    header.padding = kPadding;
    header.width = kWidth;
    header.height = height_;
    header.shelfX = shelfX_;
    header.shelfY = shelfY_;
    header.shelfHeight = shelfHeight_;
    header.glyphs = static_cast<uint32_t>(glyphs_.size());
    header.missing = static_cast<uint32_t>(missing_.size());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    for (const auto& [codepoint, g] : glyphs_) {
        const BakedGlyph baked{codepoint, {g.atlasTopLeft.x, g.atlasTopLeft.y, g.atlasBottomRight.x, g.atlasBottomRight.y,
                                           g.offset.x, g.offset.y, g.size.x, g.size.y, g.advance}};
        out.write(reinterpret_cast<const char*>(&baked), sizeof baked);
    }
    for (const auto& entry : missing_) out.write(reinterpret_cast<const char*>(&entry.first), sizeof entry.first);
    out.write(reinterpret_cast<const char*>(pixels_.data()), static_cast<std::streamsize>(pixels_.size()));
    // Closing flushes what is still buffered, so the test below catches a late write failure as
    // well as a file that never opened.
    out.close();
    if (!out) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

bool FontAtlas::loadBaked(const std::string& file, std::string& error) {
    return adoptBaked(eng::FileRead::of(file), file, error);
}

// Everything is checked before anything is taken: a refused atlas leaves the font as it was.
bool FontAtlas::adoptBaked(const eng::FileRead& read, const std::string& file, std::string& error) {
    if (!font_) {
        error = "no font loaded";
        return false;
    }
    if (!read.ok()) {
        error = "cannot read baked atlas " + read.describe(file);
        return false;
    }
    const std::string& data = read.text;
    BakedHeader header{};
    if (data.size() < sizeof header) {
        error = file + " is too short for a baked atlas";
        return false;
    }
    std::memcpy(&header, data.data(), sizeof header);
    if (std::memcmp(header.magic, kBakedMagic, sizeof kBakedMagic) != 0 || header.bakeSize != kBakeSize ||
        header.padding != kPadding || header.width != kWidth) {
        error = file + " is not a baked atlas of this program";
        return false;
    }
    if (header.fontBytes != bytes_.size() || header.fontHash != fontHash()) {
        error = file + " was baked from another font";
        return false;
    }
    const bool shelvesFit = header.height >= 1 && header.height <= kMaxHeight && header.shelfX >= 0 &&
                            header.shelfX <= kWidth && header.shelfY >= 0 && header.shelfHeight >= 0 &&
                            header.shelfY + header.shelfHeight <= header.height;
    // Summed in 64 bits so that large counts from the file cannot wrap round to a matching size.
    // With 95 glyphs, none missing and a height of 512 it is 48 + 95 * 40 + 1024 * 512 = 528136
    // bytes. The loops below rely on this match and check no bounds.
    const uint64_t expected = sizeof header + uint64_t{header.glyphs} * sizeof(BakedGlyph) +
                              uint64_t{header.missing} * sizeof(uint32_t) +
                              uint64_t{static_cast<uint32_t>(kWidth)} * static_cast<uint32_t>(std::max(header.height, 0));
    if (!shelvesFit || data.size() != expected) {
        error = file + " is damaged (its sizes do not add up)";
        return false;
    }
    std::map<uint32_t, Glyph> glyphs;
    const uint8_t* at = reinterpret_cast<const uint8_t*>(data.data()) + sizeof header;
    for (uint32_t i = 0; i < header.glyphs; ++i, at += sizeof(BakedGlyph)) {
        BakedGlyph baked;
        std::memcpy(&baked, at, sizeof baked);
        Glyph g;
        const float* v = baked.values;
        g.atlasTopLeft = {v[0], v[1]};
        g.atlasBottomRight = {v[2], v[3]};
        g.offset = {v[4], v[5]};
        g.size = {v[6], v[7]};
        g.advance = v[8];
        // The corners need no isfinite: NaN fails every comparison, and an infinite corner breaks
        // one of the bounds.
        const bool inside = std::isfinite(v[4]) && std::isfinite(v[5]) && std::isfinite(v[8]) && v[0] >= 0.0f &&
                            v[1] >= 0.0f && v[2] <= static_cast<float>(kWidth) &&
                            v[3] <= static_cast<float>(header.height) && v[0] <= v[2] && v[1] <= v[3];
        if (!inside) {
            error = file + " is damaged (glyph " + std::to_string(baked.codepoint) + " lies outside the atlas)";
            return false;
        }
        glyphs.emplace(baked.codepoint, g);
    }
    std::map<uint32_t, bool> missing;
    for (uint32_t i = 0; i < header.missing; ++i, at += sizeof(uint32_t)) {
        uint32_t codepoint = 0;
        std::memcpy(&codepoint, at, sizeof codepoint);
        missing[codepoint] = true;
    }
    glyphs_ = std::move(glyphs);
    missing_ = std::move(missing);
    height_ = header.height;
    // After the two loops, at points to the first atlas row.
    pixels_.assign(at, at + static_cast<size_t>(kWidth) * static_cast<size_t>(height_));
    shelfX_ = header.shelfX;
    shelfY_ = header.shelfY;
    shelfHeight_ = header.shelfHeight;
    dirty_ = true;
    return true;
}

// Packs bitmaps left to right on shelves, each as tall as its tallest bitmap plus one pixel. With
// shelfX_ at 1000, a bitmap 60 wide would pass 1024, so a new shelf starts at x = 0 below the
// current one. False means the bitmap does not fit and the atlas may grow no further.
bool FontAtlas::place(int w, int h, int& x, int& y) {
    if (shelfX_ + w > kWidth) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    while (shelfY_ + h > height_) {
        if (height_ >= kMaxHeight) return false;
        height_ *= 2;
        // The width never changes, so growing only adds zeroed rows at the end, and glyphs already
        // placed keep their coordinates.
        pixels_.resize(static_cast<size_t>(kWidth) * static_cast<size_t>(height_), 0);
    }
    x = shelfX_;
    y = shelfY_;
    // The spare pixel to the right and below keeps linear filtering from mixing neighbouring
    // glyphs.
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h + 1);
    return true;
}

// The returned pointer stays good while more glyphs are baked, since map nodes do not move;
// loading another font or a baked atlas ends its life.
const Glyph* FontAtlas::glyph(uint32_t codepoint) {
    auto found = glyphs_.find(codepoint);
    if (found != glyphs_.end()) return &found->second;
    if (!font_ || missing_.count(codepoint)) return nullptr;
    const int index = stbtt_FindGlyphIndex(font_.get(), static_cast<int>(codepoint));
    if (index == 0 && codepoint != 0x20) {
        missing_[codepoint] = true;
        return nullptr;
    }
    Glyph g;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(font_.get(), index, &advance, &bearing);
    g.advance = static_cast<float>(advance) * scale_;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // A byte is 128 on the outline and changes by 128 / 8 = 16 per pixel of distance: 3 pixels
    // inside gives 176, and 8 pixels outside gives 0, where the padding ends. The size and offsets
    // returned include that padding.
    unsigned char* sdf = stbtt_GetGlyphSDF(font_.get(), scale_, index, kPadding, 128,
                                           128.0f / static_cast<float>(kPadding), &w, &h, &xoff, &yoff);
    // A blank character such as the space yields no bitmap. It keeps size 0 but is still stored
    // below, so its advance is known and it is not baked again.
    if (sdf && w > 0 && h > 0) {
        int x = 0, y = 0;
        if (!place(w, h, x, y)) {
            stbtt_FreeSDF(sdf, nullptr);
            eng::log("font atlas full: character " + std::to_string(codepoint) + " is not shown");
            // Listed as missing so that the message is logged once for this character rather than
            // at every use.
            missing_[codepoint] = true;
            return nullptr;
        }
        for (int row = 0; row < h; ++row) {
            std::memcpy(&pixels_[static_cast<size_t>(y + row) * kWidth + static_cast<size_t>(x)],
                        sdf + static_cast<size_t>(row) * static_cast<size_t>(w), static_cast<size_t>(w));
        }
        g.offset = glm::vec2(static_cast<float>(xoff), static_cast<float>(yoff));
        g.size = glm::vec2(static_cast<float>(w), static_cast<float>(h));
        g.atlasTopLeft = glm::vec2(static_cast<float>(x), static_cast<float>(y));
        g.atlasBottomRight = glm::vec2(static_cast<float>(x + w), static_cast<float>(y + h));
        dirty_ = true;
    }
    if (sdf) stbtt_FreeSDF(sdf, nullptr);
    return &glyphs_.emplace(codepoint, g).first->second;
}

float FontAtlas::kerning(uint32_t left, uint32_t right) const {
    if (!font_) return 0.0f;
    return static_cast<float>(stbtt_GetCodepointKernAdvance(font_.get(), static_cast<int>(left), static_cast<int>(right))) *
           scale_;
}

void FontAtlas::bind(int unit) {
    // Created on first use, so loading and baking need no OpenGL context. The minifying filter
    // must be set: the default one expects mipmaps, and without them the texture would be
    // incomplete.
    if (!texture_) {
        gl.GenTextures(1, &texture_);
        gl.BindTexture(GL_TEXTURE_2D, texture_);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    gl.ActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    gl.BindTexture(GL_TEXTURE_2D, texture_);
    if (dirty_ && height_ > 0) {
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // textureHeight_ is the height last allocated, 0 at first. Storage is made anew when the
        // atlas height differs from it; otherwise the pixels are overwritten in place.
        if (textureHeight_ != height_) {
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, kWidth, height_, 0, GL_RED, GL_UNSIGNED_BYTE, pixels_.data());
            textureHeight_ = height_;
        } else {
            gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, height_, GL_RED, GL_UNSIGNED_BYTE, pixels_.data());
        }
        dirty_ = false;
    }
}

}  // namespace render
