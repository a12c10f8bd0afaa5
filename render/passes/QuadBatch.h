#pragma once
#include <array>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "render/gl/GlHeaders.h"
#include "render/gl/ShaderProgram.h"

namespace render {

class FontAtlas;

// Where a flat element's own 2D coordinates land: origin + axisX * x + axisY * y (screen pixels
// with z = 0 for the screen, world positions for things placed in 3D).
struct PlaneMap {
    glm::vec3 origin{0.0f}, axisX{1, 0, 0}, axisY{0, 1, 0};
    glm::vec3 map(glm::vec2 p) const { return origin + axisX * p.x + axisY * p.y; }
};

// Quad shapes the fragment shader knows (kQuadFragment).
enum class QuadShape { Rect = 0, Glyph = 1, Disc = 2 };

// Screen UI, texts and sprites as one stream of quads, drawn in the order they were added.
class QuadBatch {
public:
    QuadBatch() = default;
    ~QuadBatch();
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    bool init(std::string& error);
    // A rectangle from min to max in a plane, optionally with rounded corners (same units).
    void addRect(const PlaneMap& plane, glm::vec2 min, glm::vec2 max, const glm::vec4& color, float cornerRadius,
                 QuadShape shape = QuadShape::Rect);
    // One glyph: atlas pixel coordinates at its bottom-left and top-right corners.
    void addGlyph(const PlaneMap& plane, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
                  const glm::vec4& color, float outline, float boldness);
    size_t quadCount() const { return vertices_.size() / 6; }
    // Draws everything added (alpha-blended) and empties the batch.
    void flush(const glm::mat4& viewProjection, FontAtlas& atlas);

private:
    struct QuadVertex {
        glm::vec3 position;
        glm::vec2 uv;
        glm::vec4 color;
        glm::vec4 shape;
    };
    void addQuad(const std::array<glm::vec3, 4>& corners, glm::vec2 uvMin, glm::vec2 uvMax, const glm::vec4& color,
                 const glm::vec4& shape);

    ShaderProgram program_;
    GLuint vao_ = 0, buffer_ = 0;
    size_t capacity_ = 0;
    std::vector<QuadVertex> vertices_;
};

}  // namespace render
