#pragma once
#include <vector>

#include <glm/vec4.hpp>

#include "render/gl/GlHeaders.h"

namespace render {

// Per-instance data (matrices, colours, bone poses) for instanced draws, as a float texture
// that shaders read with texelFetch. ES 3.0 has no base instance for instanced draws, so every
// draw gets a uniform offset into this one array instead of its own attribute buffers.
// Texel i sits at (i % kWidth, i / kWidth).
class DataTexture {
public:
    static constexpr int kWidth = 1024;

    DataTexture() = default;
    ~DataTexture();
    DataTexture(const DataTexture&) = delete;
    DataTexture& operator=(const DataTexture&) = delete;

    // Uploads the texels (growing the texture when needed) and binds it to `unit`.
    void upload(const std::vector<glm::vec4>& texels);
    void bind(int unit) const;

private:
    GLuint texture_ = 0;
    int height_ = 0;
};

}  // namespace render
