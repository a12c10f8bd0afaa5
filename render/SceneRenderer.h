#pragma once
#include <memory>
#include <string>
#include <vector>

#include "render/gl/GlFunctions.h"
#include "render/passes/EffectsPass.h"
#include "render/passes/FrameView.h"
#include "render/passes/MeshPass.h"
#include "render/passes/ShadowMap.h"
#include "render/passes/UiPass.h"
#include "render/scene/FrameScene.h"
#include "render/text/FontAtlas.h"

namespace eng {
class World;
}

namespace render {

struct RendererOptions {
    // The font to bake; empty: the game's cut font from the build (next to the program, or where
    // the build wrote it), then the full system font.
    std::string fontFile;
    // Widest outline, in pixels of a 1280-pixel-high picture (scaled with the picture).
    float outlineCapPixels = 3.0f;
    // Heights of figures on a 1280-pixel-high picture below which they take the next cheaper mesh.
    float lodPixels[3] = {260.0f, 50.0f, 22.0f};
    // Texels a side of the light's depth picture, for the large elements' shadows on the floors;
    // 0 leaves them out (the round shadows under figures and small elements stay).
    int shadowMapSize = 1024;
};

// What the last frame drew.
struct FrameStats {
    MeshPassStats meshes;
    int shadowCasters = 0;  // shapes drawn into the light's depth picture
    int particles = 0;
    size_t screenQuads = 0;
};

// Draws a world as its main camera sees it, with its screen UI on top, into the framebuffer that
// is bound. Reads the world, never changes it. One per GL context.
//
// Every host calls it the same way:
//   render::SceneRenderer renderer;
//   renderer.init(loader, options, error);            // once, with the context current
//   renderer.render(world, widthPixels, heightPixels);  // every frame
// where `loader` looks up GL functions (glfwGetProcAddress on the desktop; in the browser, a
// function over emscripten_webgl_get_proc_address) and the size is the drawing buffer's.
class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Loads the GL functions, builds shaders and meshes, bakes the font; false with a reason.
    // A missing font is no failure: texts are then left out (and the reason logged).
    bool init(GlLoader loader, const RendererOptions& options, std::string& error);
    void render(eng::World& world, int width, int height);
    const FrameStats& stats() const { return stats_; }
    FontAtlas& font() { return font_; }

    // Where the game font is looked for when RendererOptions::fontFile is empty, best first.
    static std::vector<std::string> fontCandidates();

private:
    void drawSky(const FrameView& view);
    RendererOptions options_;
    FontAtlas font_;
    ShaderProgram sky_;
    GLuint emptyVao_ = 0;
    MeshPass meshes_;
    ShadowMap shadowMap_;
    EffectsPass effects_;
    UiPass ui_;
    FrameScene scene_;
    FrameStats stats_;
};

}  // namespace render
