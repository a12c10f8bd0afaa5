/*
 * Draws into renderbuffers of a chosen size and copies the result back to memory. create() builds
 * one framebuffer with colour and depth, plus a second, single-sample one when multisampling is
 * on; bind() directs drawing to the first, and readPixels() resolves through the second if needed.
 * A successful create() and a read-back both leave the drawing framebuffer bound. GL calls here
 * need a current context.
 */
#include "render/gl/RenderTarget.h"

#include <algorithm>
#include <cstring>

#include "render/gl/GlFunctions.h"

namespace render {

RenderTarget::~RenderTarget() { release(); }

// Deletes what exists and zeroes the names, so it can run again at any stage: before a new
// create(), after a half-finished one and in the destructor.
void RenderTarget::release() {
    if (!gl.DeleteFramebuffers) return;
    if (framebuffer_) gl.DeleteFramebuffers(1, &framebuffer_);
    if (resolveFramebuffer_) gl.DeleteFramebuffers(1, &resolveFramebuffer_);
    GLuint buffers[] = {colour_, depth_, resolveColour_};
    for (GLuint b : buffers) {
        if (b) gl.DeleteRenderbuffers(1, &b);
    }
    framebuffer_ = colour_ = depth_ = resolveFramebuffer_ = resolveColour_ = 0;
}

bool RenderTarget::create(int width, int height, int samples, std::string& error) {
    release();
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    GLint maxSamples = 0;
    gl.GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // The request is cut to what the driver offers: 8 samples with a maximum of 4 gives 4. One
    // sample is treated as none, which avoids a pointless resolve step.
    samples_ = std::clamp(samples, 0, static_cast<int>(maxSamples));
    if (samples_ == 1) samples_ = 0;

    auto makeBuffer = [&](GLenum format, int count) {
        GLuint rb = 0;
        gl.GenRenderbuffers(1, &rb);
        gl.BindRenderbuffer(GL_RENDERBUFFER, rb);
        if (count > 0) {
            gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, count, format, width_, height_);
        } else {
            gl.RenderbufferStorage(GL_RENDERBUFFER, format, width_, height_);
        }
        return rb;
    };
    gl.GenFramebuffers(1, &framebuffer_);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // Colour and depth must have the same sample count, or the framebuffer is incomplete.
    colour_ = makeBuffer(GL_RGBA8, samples_);
    depth_ = makeBuffer(GL_DEPTH24_STENCIL8, samples_);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "offscreen framebuffer incomplete";
        release();
        return false;
    }
    if (samples_ > 0) {
        gl.GenFramebuffers(1, &resolveFramebuffer_);
        gl.BindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
        // Same format as the multisampled colour buffer, which ES 3.0 requires for a resolving
        // blit.
        resolveColour_ = makeBuffer(GL_RGBA8, 0);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColour_);
        if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            error = "resolve framebuffer incomplete";
            release();
            return false;
        }
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return true;
}

void RenderTarget::bind() const {
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl.Viewport(0, 0, width_, height_);
}

std::vector<uint8_t> RenderTarget::readPixels() {
    std::vector<uint8_t> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    if (!framebuffer_) return pixels;
    GLuint source = framebuffer_;
    // ReadPixels cannot read a multisampled framebuffer, so the samples are first averaged into
    // the resolve one. The blit's two rectangles must be identical for that.
    if (samples_ > 0) {
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
        gl.BlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = resolveFramebuffer_;
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, source);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // GL reads bottom row first; image files and callers want the top row first.
    const size_t row = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> swap(row);
    // Swaps rows from the outside in. With height 5, rows 0 and 4 then 1 and 3 change places, and
    // row 2 stays.
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* a = pixels.data() + static_cast<size_t>(y) * row;
        uint8_t* b = pixels.data() + static_cast<size_t>(height_ - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return pixels;
}

}  // namespace render
