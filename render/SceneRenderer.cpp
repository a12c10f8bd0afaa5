/*
 * Draws one frame of a world by running the passes in a fixed order over a scene collected once
 * per frame. init must succeed first: it loads the GL table, then builds the sky, shadow map,
 * mesh, effects and UI passes, and finally looks for a font. render fills scene_ and a FrameView,
 * which the passes share, and ends by gathering their counts into stats_.
 */
#include "render/SceneRenderer.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "render/gl/GlFunctions.h"
#include "render/passes/Shaders.h"
#include "render/scene/SceneCollector.h"

namespace render {

namespace {

bool readable(const std::string& path) { return !path.empty() && std::ifstream(path).good(); }

// Gives the executable's folder without a trailing slash, so "/opt/game/run" becomes "/opt/game".
// An empty result means unknown, and fontCandidates then skips that place.
std::string programFolder() {
#ifdef __EMSCRIPTEN__
    return "";
#else
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "";
    // readlink writes no terminating zero, so the length has to come from its result.
    std::string path(buffer, static_cast<size_t>(n));
    return path.substr(0, path.find_last_of('/'));
#endif
}

// Mesa's and the browsers' CPU renderers, by the names their GL_RENDERER starts with or holds.
bool softwareRasteriser() {
    // Needs the GL table filled and a context current, so init asks only after loading.
    const GLubyte* name = gl.GetString(GL_RENDERER);
    if (!name) return false;
    std::string text(reinterpret_cast<const char*>(name));
    // The cast to unsigned char matters: tolower is undefined for negative char values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* known : {"llvmpipe", "softpipe", "swiftshader", "swrast"}) {
        if (text.find(known) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

SceneRenderer::SceneRenderer() = default;

SceneRenderer::~SceneRenderer() {
    // The function pointer is tested too, since it stays null when the GL table was never filled.
    if (emptyVao_ && gl.DeleteVertexArrays) gl.DeleteVertexArrays(1, &emptyVao_);
}

std::vector<std::string> SceneRenderer::fontCandidates() {
    std::vector<std::string> out;
    const std::string here = programFolder();
    if (!here.empty()) out.push_back(here + "/game-font.ttf");
    out.push_back("game-font.ttf");
#ifdef RENDER_GAME_FONT
    out.push_back(RENDER_GAME_FONT);
#endif
    out.push_back("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    return out;
}

bool SceneRenderer::init(GlLoader loader, const RendererOptions& options, std::string& error) {
    options_ = options;
    // The table is shared by the process, so a later renderer skips the lookup.
    if (!glLoaded()) {
        std::string missing;
        if (!loadGlFunctions(loader, missing)) {
            error = "OpenGL ES 3.0 functions missing: " + missing;
            return false;
        }
    }
    if (!sky_.build("sky", shaders::kSkyVertex, shaders::kSkyFragment, error)) return false;
    // The sky has no vertex buffers, but a draw still gets a vertex array bound; this one stays
    // empty.
    gl.GenVertexArrays(1, &emptyVao_);
    shadowMapSize_ = options.shadowMapSize;
    if (shadowMapSize_ == RendererOptions::kAutomatic) {
        shadowMapSize_ = softwareRasteriser() ? 0 : 1024;
        if (shadowMapSize_ == 0) eng::log("renderer: a software rasteriser; the large elements' shadow map is off");
    }
    if (!shadowMap_.init(shadowMapSize_, error)) return false;
    // The mesh pass is told whether shadows are on, so the shadow map has to be set up before it.
    if (!meshes_.init(shadowMap_.on(), error) || !effects_.init(error) || !ui_.init(error)) return false;

    std::vector<std::string> candidates;
    // A font named in the options replaces the whole list; if it fails, the default places are not
    // tried.
    if (!options.fontFile.empty()) candidates.push_back(options.fontFile);
    else candidates = fontCandidates();
    // This text stays when no candidate can be read; otherwise loadFile can put its own reason
    // here.
    std::string fontError = "no font found";
    for (const std::string& file : candidates) {
        if (!readable(file)) continue;
        if (font_.loadFile(file, fontError)) break;
    }
    // Glyphs come from the atlas the build baked beside the game font; others (the system font's,
    // the web page's) are baked as texts first use them, not all up front.
    if (!font_.loaded()) eng::log("renderer: " + fontError + "; texts are not shown");
    return true;
}

void SceneRenderer::drawSky(const FrameView& view) {
    // Drawn after the opaque geometry at the far plane, so only the pixels nothing covers are shaded.
    gl.Enable(GL_DEPTH_TEST);
    // The depth buffer is cleared to 1.0, the far plane's own depth, so GL_LESS would reject the
    // sky everywhere.
    gl.DepthFunc(GL_LEQUAL);
    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_CULL_FACE);
    sky_.use();
    sky_.set("u_top", view.skyTop);
    sky_.set("u_bottom", view.skyHorizon);
    gl.BindVertexArray(emptyVao_);
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
    gl.BindVertexArray(0);
    gl.DepthMask(GL_TRUE);
    gl.DepthFunc(GL_LESS);
}

void SceneRenderer::render(eng::World& world, int width, int height) {
    FrameView view;
    // At least one pixel each way, so a window of zero height cannot cause a division by zero in
    // the aspect ratio.
    view.width = std::max(1, width);
    view.height = std::max(1, height);
    // Pixel limits are given for a height of 1280: at 640 the scale is 0.5, so an outline cap of 3
    // becomes 1.5 and a mesh limit of 260 becomes 130.
    const float pictureScale = static_cast<float>(view.height) / 1280.0f;
    view.outlineCapPixels = options_.outlineCapPixels * pictureScale;
    for (int i = 0; i < 3; ++i) view.lodPixels[i] = options_.lodPixels[i] * pictureScale;

    SceneCollector::collect(world, static_cast<float>(view.width) / static_cast<float>(view.height), scene_);
    view.skyTop = scene_.sky.top;
    view.skyHorizon = scene_.sky.horizon;
    view.fog = scene_.sky.fog;

    shadowMap_.render(scene_, meshes_, view);
    shadowMap_.bind();
    gl.Viewport(0, 0, view.width, view.height);
    // glClear obeys the write masks, so a mask left off by an earlier pass would keep old depth or
    // colour in the picture.
    gl.DepthMask(GL_TRUE);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.ClearColor(view.skyHorizon.x, view.skyHorizon.y, view.skyHorizon.z, 1.0f);
    gl.ClearDepthf(1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Opaque meshes fill the depth buffer first; the sky takes what they leave, and blended layers
    // follow because they need the finished background under them.
    meshes_.drawOpaque(scene_, view);
    drawSky(view);
    effects_.drawShadows(scene_, view);
    meshes_.drawTransparent(scene_, view);
    effects_.drawParticles(scene_, view);
    ui_.drawWorld(world, scene_, font_);
    if (!scene_.overlay.empty()) {
        // Badges that must always read: over everything drawn so far, in a depth of their own.
        gl.DepthMask(GL_TRUE);
        gl.Clear(GL_DEPTH_BUFFER_BIT);
        meshes_.drawOverlay(scene_, view);
        ui_.drawOverlay(scene_, font_);
    }
    ui_.drawScreen(world, view, font_);

    stats_.meshes = meshes_.stats();
    stats_.shadowCasters = shadowMap_.castersDrawn();
    stats_.particles = effects_.particlesDrawn();
    stats_.screenQuads = ui_.lastScreenQuads();
}

}  // namespace render
