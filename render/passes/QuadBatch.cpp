/*
 * Collects quads as plain vertices on the CPU and sends them to the GPU in a single draw. The add
 * calls turn plane coordinates into 3D corners and append to one shared vector, touching no GL
 * state, so rectangles and glyphs mix freely and later ones cover earlier ones. A per-vertex shape
 * vector tells the one fragment shader how to fill each quad. Flushing needs a successful init
 * first, uploads the vector and then empties it.
 */
#include "render/passes/QuadBatch.h"

#include <cstddef>

#include "render/gl/GlFunctions.h"
#include "render/passes/Shaders.h"
#include "render/text/FontAtlas.h"

namespace render {

namespace {
constexpr int kAtlasUnit = 1;
}

// Names are deleted only if init created them, and only while the GL function pointers are loaded.
QuadBatch::~QuadBatch() {
    if (!gl.DeleteBuffers) return;
    if (buffer_) gl.DeleteBuffers(1, &buffer_);
    if (vao_) gl.DeleteVertexArrays(1, &vao_);
}

bool QuadBatch::init(std::string& error) {
    if (!program_.build("quad", shaders::kQuadVertex, shaders::kQuadFragment, error)) return false;
    gl.GenVertexArrays(1, &vao_);
    gl.GenBuffers(1, &buffer_);
    gl.BindVertexArray(vao_);
    // The buffer must be bound before the attribute pointers are set, because each pointer records
    // the buffer bound at that moment.
    gl.BindBuffer(GL_ARRAY_BUFFER, buffer_);
    const GLsizei stride = sizeof(QuadVertex);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, position)));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, color)));
    gl.EnableVertexAttribArray(3);
    gl.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, shape)));
    gl.BindVertexArray(0);
    return true;
}

void QuadBatch::addQuad(const std::array<glm::vec3, 4>& c, glm::vec2 uvMin, glm::vec2 uvMax, const glm::vec4& color,
                        const glm::vec4& shape) {
    // Corners come in as bottom-left, top-left, top-right, bottom-right.
    const QuadVertex bl{c[0], uvMin, color, shape}, tl{c[1], {uvMin.x, uvMax.y}, color, shape},
        tr{c[2], uvMax, color, shape}, br{c[3], {uvMax.x, uvMin.y}, color, shape};
    vertices_.insert(vertices_.end(), {bl, tl, tr, bl, tr, br});
}

void QuadBatch::addRect(const PlaneMap& plane, glm::vec2 min, glm::vec2 max, const glm::vec4& color, float cornerRadius,
                        QuadShape shape) {
    // The alpha limit matches the fragment shader's discard, so such a quad would show nothing
    // anyway.
    if (color.w <= 0.002f || max.x <= min.x || max.y <= min.y) return;
    const std::array<glm::vec3, 4> corners = {plane.map(min), plane.map({min.x, max.y}), plane.map(max), plane.map({max.x, min.y})};
    addQuad(corners, {0.0f, 0.0f}, {1.0f, 1.0f}, color,
            glm::vec4(static_cast<float>(shape), max.x - min.x, max.y - min.y, cornerRadius));
}

void QuadBatch::addGlyph(const PlaneMap& plane, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
                         const glm::vec4& color, float outline, float boldness) {
    if (color.w <= 0.002f) return;
    const std::array<glm::vec3, 4> corners = {plane.map(min), plane.map({min.x, max.y}), plane.map(max), plane.map({max.x, min.y})};
    addQuad(corners, uvMin, uvMax, color, glm::vec4(static_cast<float>(QuadShape::Glyph), outline, boldness, 0.0f));
}

void QuadBatch::flush(const glm::mat4& viewProjection, FontAtlas& atlas) {
    if (vertices_.empty()) return;
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, buffer_);
    const size_t bytes = vertices_.size() * sizeof(QuadVertex);
    // Doubling leaves headroom: 1000 bytes reserve 2000, so slightly larger batches reuse the
    // storage.
    if (bytes > capacity_) {
        capacity_ = bytes * 2;
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_DYNAMIC_DRAW);
    }
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    atlas.bind(kAtlasUnit);
    program_.use();
    program_.set("u_viewProj", viewProjection);
    program_.set("u_atlas", kAtlasUnit);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    // Alpha has its own factors so an opaque target stays opaque: source 0.5 over 1 gives 0.5 +
    // 0.5 = 1, not 0.75.
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    gl.BindVertexArray(0);
    gl.Disable(GL_BLEND);
    vertices_.clear();
}

}  // namespace render
