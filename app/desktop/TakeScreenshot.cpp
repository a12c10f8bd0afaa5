#include <cmath>
#include <cstdio>

#include "app/desktop/DesktopRuns.h"
#include "app/common/ScreenSize.h"
#include "app/desktop/DesktopSession.h"
#include "app/desktop/GlfwWindow.h"
#include "render/SceneRenderer.h"
#include "render/gl/GlFunctions.h"
#include "render/gl/PngFile.h"
#include "render/gl/RenderTarget.h"

int takeScreenshot(const DesktopOptions& options, std::string& error) {
    int width = 720, height = 1280;
    if (!parseScreenSize(options.game.screen, width, height)) {
        error = "--screen must be WxH, e.g. 720x1280";
        return 2;
    }
    // A hidden window only provides the GL context; the picture is drawn off-screen at its exact size.
    GlfwWindow window;
    if (!window.open("Crowd Runner", 64, 64, GlfwWindow::Showing::offscreen, error)) return 1;
    render::SceneRenderer renderer;
    // A still picture is not timed: the shadow map is on as on a phone, whatever rasteriser draws it.
    render::RendererOptions look;
    look.shadowMapSize = 1024;
    if (!renderer.init(GlfwWindow::loader(), look, error)) return 1;
    render::RenderTarget target;
    if (!target.create(width, height, options.samples, error)) return 1;

    DesktopSession session;
    if (!openDesktopSession(options, width, height, false, session, error)) return 2;
    eng::World& world = session.game.world();
    constexpr double kStep = 1.0 / 60.0;
    const long frames = std::lround(std::max(0.0, options.at) / kStep);
    for (long i = 0; i < frames; ++i) session.game.step(static_cast<float>(kStep));
    target.bind();
    renderer.render(world, width, height);
    if (!render::writePng(options.screenshot, width, height, target.readPixels())) {
        error = "cannot write " + options.screenshot;
        return 1;
    }
    std::fprintf(stderr, "screenshot at %.2f s: %s (%dx%d)\n", frames * kStep, options.screenshot.c_str(), width, height);
    return 0;
}
