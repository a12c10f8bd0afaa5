#pragma once
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "render/gl/DataTexture.h"
#include "render/gl/GpuMesh.h"
#include "render/gl/ShaderProgram.h"
#include "render/passes/FrameView.h"
#include "render/scene/FrameScene.h"

namespace render {

// The soft round shadows under standing figures (drawn right after the opaque geometry) and
// the particles (small shaded discs facing the camera, drawn with the transparent things).
class EffectsPass {
public:
    bool init(std::string& error);
    void drawShadows(const FrameScene& scene, const FrameView& view);
    void drawParticles(const FrameScene& scene, const FrameView& view);
    int particlesDrawn() const { return particlesDrawn_; }

private:
    GpuMesh quad_;
    ShaderProgram shadow_, particle_;
    DataTexture shadowData_, particleData_;
    std::vector<glm::vec4> texels_;
    int particlesDrawn_ = 0;
};

}  // namespace render
