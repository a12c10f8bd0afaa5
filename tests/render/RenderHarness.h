#pragma once
// Draws worlds off-screen for the renderer's tests: one headless OpenGL ES context per test
// process (Mesa's surfaceless EGL: no display needed), pictures read back as RGBA.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/World.h"
#include "render/SceneRenderer.h"
#include "render/gl/PngFile.h"
#include "render/gl/RenderTarget.h"
#include "render/host/HeadlessGl.h"

namespace render_test {

// A read-back picture; pixel positions have their origin at the bottom-left corner, y up, like
// the engine's screen points.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top row first
    unsigned glError = 0;       // glGetError() after drawing (0: none)

    glm::vec3 at(int x, int y) const {
        const size_t row = static_cast<size_t>(height - 1 - y);
        const uint8_t* p = &rgba[(row * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        return glm::vec3(p[0], p[1], p[2]) / 255.0f;
    }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Pixels of a rectangle [x0, x1) x [y0, y1) for which `test` holds.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(glm::vec3)>& test) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x) n += test(at(x, y)) ? 1 : 0;
        return n;
    }
    bool save(const std::string& file) const { return render::writePng(file, width, height, rgba); }
};

inline float luminance(glm::vec3 c) { return 0.299f * c.x + 0.587f * c.y + 0.114f * c.z; }
inline bool isDark(glm::vec3 c) { return luminance(c) < 0.2f; }
// The crowd's blue (0.15, 0.55, 1) in any light; the pale sky has far more red.
inline bool isBlue(glm::vec3 c) { return c.z > 0.4f && c.x < 0.42f && c.z > c.x + 0.35f; }

struct Gpu {
    render::HeadlessGl context;
    std::unique_ptr<render::SceneRenderer> renderer;
    std::string error;
};

// The process's context and renderer, made on first use; null renderer (with the reason in
// error) when this machine has no OpenGL ES 3.0 at all.
inline Gpu& gpu() {
    static Gpu g;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (g.context.create(g.error)) {
            auto r = std::make_unique<render::SceneRenderer>();
            // The shadow map on, as a GPU would have it, whatever rasteriser this machine has.
            render::RendererOptions options;
            options.shadowMapSize = 1024;
            if (r->init(render::HeadlessGl::loader(), options, g.error)) g.renderer = std::move(r);
        }
    }
    return g;
}

// A renderer of its own on the process's context (null when there is none, or it failed).
inline std::unique_ptr<render::SceneRenderer> makeRenderer(const render::RendererOptions& options) {
    if (!gpu().renderer) return nullptr;
    auto r = std::make_unique<render::SceneRenderer>();
    std::string error;
    if (!r->init(render::HeadlessGl::loader(), options, error)) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    return r;
}

// Draws the world into a width x height picture (the world's screen is set to the same size),
// through `renderer` or else the process's own.
inline Picture draw(eng::World& world, int width, int height, int samples = 0, render::SceneRenderer* renderer = nullptr) {
    Picture out;
    Gpu& g = gpu();
    if (!renderer) renderer = g.renderer.get();
    if (!renderer) return out;
    render::RenderTarget target;
    std::string error;
    if (!target.create(width, height, samples, error)) return out;
    world.input().setScreenSize(width, height);
    target.bind();
    renderer->render(world, width, height);
    out.width = width;
    out.height = height;
    out.rgba = target.readPixels();
    out.glError = render::gl.GetError();
    // Set RENDER_TEST_PICTURES to a folder to look at what the tests saw.
    if (const char* folder = std::getenv("RENDER_TEST_PICTURES")) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        if (info) out.save(std::string(folder) + "/" + info->test_suite_name() + "." + info->name() + ".png");
    }
    return out;
}

inline std::string contentDir() {
    if (const char* env = std::getenv("GAME_CONTENT_DIR"); env && *env) return env;
    std::string here = __FILE__;  // .../tests/render/RenderHarness.h
    for (int i = 0; i < 3; ++i) here = here.substr(0, here.find_last_of('/'));
    return here + "/content";
}

}  // namespace render_test
