#include "render/text/FontAtlas.h"

#include <algorithm>
#include <cstring>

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
    return true;
}

bool FontAtlas::loadMemory(std::vector<uint8_t> bytes, std::string& error) {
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
                if (++held > 600) return;
            }
        }
    }
    for (uint32_t c : present) glyph(c);
}

bool FontAtlas::place(int w, int h, int& x, int& y) {
    if (shelfX_ + w > kWidth) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    while (shelfY_ + h > height_) {
        if (height_ >= kMaxHeight) return false;
        height_ *= 2;
        pixels_.resize(static_cast<size_t>(kWidth) * static_cast<size_t>(height_), 0);
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h + 1);
    return true;
}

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
    unsigned char* sdf = stbtt_GetGlyphSDF(font_.get(), scale_, index, kPadding, 128,
                                           128.0f / static_cast<float>(kPadding), &w, &h, &xoff, &yoff);
    if (sdf && w > 0 && h > 0) {
        int x = 0, y = 0;
        if (!place(w, h, x, y)) {
            stbtt_FreeSDF(sdf, nullptr);
            eng::log("font atlas full: character " + std::to_string(codepoint) + " is not shown");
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
