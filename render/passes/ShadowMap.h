#pragma once
#include <string>
#include <vector>

#include "render/gl/ShaderProgram.h"
#include "render/passes/FrameView.h"
#include "render/passes/ShadowFrustum.h"
#include "render/scene/FrameScene.h"

namespace render {

class MeshPass;

// The light's depth picture of the large elements (hazards, posts, panels, the bus, blocks),
// drawn before the frame, which the floors then read for the shadows cast on them. A depth
// texture compared in the shader (filtered: four texels per tap), as OpenGL ES 3.0 and WebGL2
// both have it.
class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // `size` texels a side; 0 turns the shadows off (a one-texel picture stays bound for the
    // shaders that declare it).
    bool init(int size, std::string& error);
    // Draws the casters as the light sees them and tells the view how to read the picture; the
    // framebuffer bound before is bound again after. Nothing to cast or no floor in view: no shadows.
    void render(const FrameScene& scene, MeshPass& meshes, FrameView& view);
    // Binds the picture to kUnit (every frame: the shaders that declare it need a depth texture there).
    void bind() const;
    // Whether it has a picture to draw into (a size of two texels or more).
    bool on() const { return size_ > 1; }
    int castersDrawn() const { return castersDrawn_; }
    const ShadowFrustum& frustum() const { return frustum_; }

    // The texture unit it stays bound to (the data texture has 0, the font atlas 1).
    static constexpr int kUnit = 2;
    // How far ahead of the camera the shadows reach, world units.
    static constexpr float kReach = 36.0f;

private:
    int size_ = 0;
    GLuint texture_ = 0, framebuffer_ = 0;
    ShaderProgram depth_;
    ShadowFrustum frustum_;
    std::vector<WorldBox> casterBounds_;
    std::vector<int> casterOf_;  // per scene shape: its index in casterBounds_, or -1
    std::vector<bool> inBox_;    // per caster: over the box
    int castersDrawn_ = 0;
};

}  // namespace render
