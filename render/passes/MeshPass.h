#pragma once
#include <functional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "render/gl/DataTexture.h"
#include "render/gl/GpuMesh.h"
#include "render/gl/ShaderProgram.h"
#include "render/passes/FrameView.h"
#include "render/passes/InstanceLayout.h"
#include "render/passes/ShapeMeshes.h"
#include "render/scene/FrameScene.h"
#include "render/stickman/StickmanRig.h"

namespace render {

// What the last frame drew, for benchmarks and tests.
struct MeshPassStats {
    int shapes = 0;
    int figures[StickmanRig::kDetailLevels] = {};  // drawn with each level of detail, close-up first
    int figuresCulled = 0;   // outside the view
    int outlined = 0;        // figures and shapes with an outline hull
    size_t triangles = 0;
};

// Draws the track's shapes and the stickmen with toon shading, then their outlines (inverted
// hulls), all instanced: one draw per shape kind and level of detail, instance data in one
// float texture.
class MeshPass {
public:
    MeshPass() = default;
    ~MeshPass();
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;

    // `shadowMap`: the floors may be drawn with the shadows of the light's depth picture.
    bool init(bool shadowMap, std::string& error);
    // Opaque geometry and outlines; transparent shapes come later, from drawTransparent.
    void drawOpaque(const FrameScene& scene, const FrameView& view);
    void drawTransparent(const FrameScene& scene, const FrameView& view);
    // The shapes of the badges drawn over the scene, into a depth cleared for them.
    void drawOverlay(const FrameScene& scene, const FrameView& view);
    // The shapes `take` picks (of the scene's shapes) as the light sees them, through `depth` (its
    // u_viewProj set by the caller), into the framebuffer bound; returns how many. Called before
    // drawOpaque, which starts the frame's statistics afresh.
    int drawShadowCasters(const FrameScene& scene, ShaderProgram& depth, const std::function<bool(const ShapeDraw&)>& take);
    const MeshPassStats& stats() const { return stats_; }

private:
    struct Batch {
        const GpuMesh* mesh = nullptr;
        int first = 0;     // first instance header
        int count = 0;
        int outlined = 0;  // the first `outlined` instances have an outline
        bool receives = false;  // takes the shadows of the light's depth picture
    };
    // Instance headers on the GPU, grown as needed.
    struct HeaderBuffer {
        GLuint buffer = 0;
        size_t capacity = 0;
    };
    void setCommonUniforms(ShaderProgram& program, const FrameScene& scene, const FrameView& view);
    void writeShape(const ShapeDraw& shape, bool outlined);
    void writeFigure(const FigureDraw& figure, bool outlined);
    // The batches that receive shadows, or those that do not.
    void drawBatches(GLuint headers, bool outlines, bool receivers);
    // Batches of the shapes `take` picks; with `splitReceivers`, those that receive shadows apart.
    void addShapeBatches(const std::vector<ShapeDraw>& shapes, const std::function<bool(const ShapeDraw&)>& take,
                         bool splitReceivers);
    void drawPreparedBatches(const FrameScene& scene, const FrameView& view);
    void uploadHeaders(HeaderBuffer& to);

    ShapeMeshes shapes_;
    GpuMesh figureMeshes_[StickmanRig::kDetailLevels];
    ShaderProgram shaded_, shadedReceiving_, outline_;
    // Each draw of a frame has textures and buffers of its own, so none is rewritten while a
    // draw before may still read it.
    DataTexture data_, transparentData_, casterData_;
    std::vector<glm::vec4> texels_;
    std::vector<layout::InstanceHeader> headers_;
    HeaderBuffer headerBuffer_, casterHeaders_;
    std::vector<Batch> batches_;
    MeshPassStats stats_;
};

}  // namespace render
