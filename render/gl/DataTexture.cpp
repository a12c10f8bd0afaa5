/*
 * Keeps a list of vec4 texels in a float texture 1024 texels wide. upload grows the storage when
 * needed and writes the whole list from texel 0; bind then attaches the texture to a unit for
 * drawing.
 */
#include "render/gl/DataTexture.h"

#include "render/gl/GlFunctions.h"

namespace render {

DataTexture::~DataTexture() {
    if (texture_ && gl.DeleteTextures) gl.DeleteTextures(1, &texture_);
}

void DataTexture::upload(const std::vector<glm::vec4>& texels) {
    // Rounds up to whole rows: 1025 texels need 2.
    const int rows = static_cast<int>((texels.size() + kWidth - 1) / kWidth);
    const int needed = rows > 0 ? rows : 1;
    if (!texture_) gl.GenTextures(1, &texture_);
    gl.BindTexture(GL_TEXTURE_2D, texture_);
    if (needed > height_) {
        // Grow in steps so a crowd that keeps growing does not reallocate every frame.
        int height = 16;
        while (height < needed) height *= 2;
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kWidth, height, 0, GL_RGBA, GL_FLOAT, nullptr);
        // ES 3.0 does not filter 32-bit float textures, and the default minifying filter would
        // need mipmaps.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        height_ = height;
    }
    if (texels.empty()) return;
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // An upload is a rectangle, so a partly filled last row goes separately: 2500 texels make 2
    // full rows and 452 texels in row 2.
    const size_t full = static_cast<size_t>(texels.size() / kWidth) * kWidth;
    if (full > 0) {
        gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, static_cast<GLsizei>(full / kWidth), GL_RGBA, GL_FLOAT,
                         texels.data());
    }
    if (full < texels.size()) {
        gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, static_cast<GLint>(full / kWidth),
                         static_cast<GLsizei>(texels.size() - full), 1, GL_RGBA, GL_FLOAT, texels.data() + full);
    }
}

void DataTexture::bind(int unit) const {
    gl.ActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    gl.BindTexture(GL_TEXTURE_2D, texture_);
}

}  // namespace render
