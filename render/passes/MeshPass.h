#pragma once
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

    bool init(std::string& error);
    // Opaque geometry and outlines; transparent shapes come later, from drawTransparent.
    void drawOpaque(const FrameScene& scene, const FrameView& view);
    void drawTransparent(const FrameScene& scene, const FrameView& view);
    // The shapes of the badges drawn over the scene, into a depth cleared for them.
    void drawOverlay(const FrameScene& scene, const FrameView& view);
    const MeshPassStats& stats() const { return stats_; }

private:
    struct Batch {
        const GpuMesh* mesh = nullptr;
        int first = 0;     // first instance header
        int count = 0;
        int outlined = 0;  // the first `outlined` instances have an outline
    };
    void setCommonUniforms(ShaderProgram& program, const FrameScene& scene, const FrameView& view);
    void writeShape(const ShapeDraw& shape, bool outlined);
    void writeFigure(const FigureDraw& figure, bool outlined);
    void drawBatches(ShaderProgram& program, bool outlines);
    void addShapeBatches(const std::vector<ShapeDraw>& shapes, bool withTransparent);
    void drawPreparedBatches(const FrameScene& scene, const FrameView& view);
    void uploadHeaders();

    ShapeMeshes shapes_;
    GpuMesh figureMeshes_[StickmanRig::kDetailLevels];
    ShaderProgram shaded_, outline_;
    DataTexture data_, transparentData_;
    std::vector<glm::vec4> texels_;
    std::vector<layout::InstanceHeader> headers_;
    GLuint headerBuffer_ = 0;
    size_t headerCapacity_ = 0;
    std::vector<Batch> batches_;
    MeshPassStats stats_;
};

}  // namespace render
