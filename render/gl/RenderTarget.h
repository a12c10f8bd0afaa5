#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "render/gl/GlHeaders.h"

namespace render {

// An offscreen framebuffer (colour + depth), for screenshots, tests and benchmarks: pictures
// of an exact size whatever the window, optionally multisampled and resolved on read-back.
class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // (Re)creates the buffers; false with a reason when the driver refuses the format.
    bool create(int width, int height, int samples, std::string& error);
    // Makes it the framebuffer that draws go to.
    void bind() const;
    int width() const { return width_; }
    int height() const { return height_; }

    // The picture as RGBA bytes, top row first (as image files store it).
    std::vector<uint8_t> readPixels();

private:
    void release();
    int width_ = 0, height_ = 0, samples_ = 0;
    GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0;
    GLuint resolveFramebuffer_ = 0, resolveColour_ = 0;  // only when multisampled
};

}  // namespace render
