// Frames per second of the renderer at 720x1280 under whatever GL the machine has (Mesa's
// software rasteriser on a machine without a GPU), for a running crowd of N members seen from
// the camera rig's usual place: render_fps_50, render_fps_200, render_fps_500, render_fps_1000 (unit fps).
// render_elements_fps_200 adds the track's large elements ahead (gate posts and panels, hazard
// blocks, a bus) that cast into the light's depth picture; render_elements_noshadowmap_fps_200 is
// the same picture with that picture turned off, for its cost.
// Each member is one outlined stickman; the crowd stands in rows of five on a checkered
// track, so the nearest members are drawn close up and the far ones with the far meshes.
// A frame is the whole picture (sky, track, figures, outlines, shadows, a few labels) and ends
// with glFinish, so the figure is what a window would show; the figure printed is 1 / the
// median frame time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/DirectionalLight.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/ui/WorldText.h"
#include "render/SceneRenderer.h"
#include "render/gl/RenderTarget.h"
#include "render/host/HeadlessGl.h"

namespace {

constexpr int kWidth = 720, kHeight = 1280;
// The game's figure: 7.6 units tall at a member's scale of 0.066.
constexpr float kFigureHeight = 7.6f * 0.06617012f;

struct Bench {
    render::HeadlessGl context;
    std::unique_ptr<render::SceneRenderer> renderer, withoutShadowMap;
    render::RenderTarget target;
    std::string error;

    bool start() {
        if (!context.create(error)) return false;
        renderer = std::make_unique<render::SceneRenderer>();
        if (!renderer->init(render::HeadlessGl::loader(), render::RendererOptions(), error)) return false;
        render::RendererOptions off;
        off.shadowMapSize = 0;
        withoutShadowMap = std::make_unique<render::SceneRenderer>();
        return withoutShadowMap->init(render::HeadlessGl::loader(), off, error) && target.create(kWidth, kHeight, 0, error);
    }
};

Bench& bench() {
    static Bench b;
    static bool started = b.start();
    (void)started;
    return b;
}

// The content folder (for the stickman's animation controller): GAME_CONTENT_DIR, else the
// source tree's (never __FILE__: a compiler cache may turn it into a path relative to the build).
std::string contentDir() {
    if (const char* env = std::getenv("GAME_CONTENT_DIR"); env && *env) return env;
    return std::string(GAME_SOURCE_DIR) + "/content";
}

void buildCrowd(eng::World& world, int members) {
    eng::Entity* rig = world.createEntity("CameraRig");
    rig->transform().setPosition({0.0f, 2.6f, -3.6f});
    rig->transform().setEulerAngles({24.0f, 0.0f, 0.0f});
    rig->addComponent<eng::Camera>()->fieldOfView = 60.0f;
    eng::Entity* sun = world.createEntity("Sun");
    sun->transform().setEulerAngles({50.0f, -30.0f, 0.0f});
    sun->addComponent<eng::DirectionalLight>();

    auto track = std::make_shared<eng::Material>("Track", "checker");
    track->setColor({0.95f, 0.95f, 0.97f, 1.0f});
    track->setFloat("_CheckerSize", 0.65f);
    eng::Entity* ground = world.createEntity("Ground");
    ground->transform().setPosition({0.0f, -0.05f, 60.0f});
    auto* groundMesh = ground->addComponent<eng::MeshRenderer>();
    groundMesh->size = {2.6f, 0.1f, 130.0f};
    groundMesh->setSharedMaterial(track);

    auto crowd = std::make_shared<eng::Material>("Crowd", "toon");
    crowd->setColor({0.15f, 0.55f, 1.0f, 1.0f});
    crowd->setFloat("_Outline", 12.0f);
    for (int i = 0; i < members; ++i) {
        eng::Entity* member = world.createEntity("Stackman");
        const int row = i / 5, column = i % 5;
        member->transform().setPosition({(column - 2) * 0.45f + (row % 2) * 0.1f, 0.5f * kFigureHeight, -1.4f + row * 0.32f});
        auto* animator = member->addComponent<eng::Animator>();
        animator->setController("Animators/Stackman");
        animator->setBool("Run", true);
        auto* body = member->addComponent<eng::SkinnedMeshRenderer>();
        body->size = {3.0f * 0.06617012f, kFigureHeight, 1.6f * 0.06617012f};
        body->setSharedMaterial(crowd);
    }
    eng::Entity* label = world.createEntity("Count");
    label->transform().setPosition({0.0f, 1.2f, 1.0f});
    auto* text = label->addComponent<eng::WorldText>();
    text->text = std::to_string(members);
    text->fontSize = 0.3f;
    text->size = {1.0f, 0.4f};
}

// What stands on the track ahead of the crowd: two gates (posts, a lintel, panels), hazard blocks
// and a bus, every few units up to the fog.
void buildElements(eng::World& world) {
    auto paint = [](const char* name, glm::vec4 colour) {
        auto m = std::make_shared<eng::Material>(name, "toon");
        m->setColor(colour);
        m->setFloat("_Outline", 12.0f);
        return m;
    };
    const eng::MaterialPtr post = paint("Post", {0.55f, 0.35f, 0.2f, 1.0f}), panel = paint("Panel", {0.2f, 0.5f, 1.0f, 1.0f}),
                           hazard = paint("Hazard", {0.95f, 0.3f, 0.15f, 1.0f}), bus = paint("Bus", {1.0f, 0.8f, 0.1f, 1.0f});
    auto add = [&](const char* kind, glm::vec3 at, glm::vec3 size, const eng::MaterialPtr& m) {
        eng::Entity* e = world.createEntity(kind);
        e->transform().setPosition(at);
        auto* mesh = e->addComponent<eng::MeshRenderer>();
        mesh->mesh = kind;
        mesh->size = size;
        mesh->setSharedMaterial(m);
    };
    for (float z = 4.0f; z < 60.0f; z += 12.0f) {
        for (float x : {-1.2f, 0.0f, 1.2f}) add("box", {x, 0.9f, z}, {0.12f, 1.8f, 0.12f}, post);
        add("box", {0.0f, 1.85f, z}, {2.5f, 0.12f, 0.12f}, post);
        for (float x : {-0.6f, 0.6f}) add("box", {x, 1.1f, z}, {1.0f, 1.2f, 0.06f}, panel);
        add("box", {-0.6f, 0.4f, z + 6.0f}, {0.8f, 0.8f, 0.8f}, hazard);
        add("box", {0.7f, 0.15f, z + 7.0f}, {0.9f, 0.3f, 0.3f}, hazard);
    }
    add("bus", {0.0f, 0.9f, 30.0f}, {1.6f, 1.8f, 3.6f}, bus);
}

void runFrames(benchmark::State& state, bool elements, bool shadowMap) {
    Bench& b = bench();
    if (!b.renderer) {
        state.SkipWithError(("no GL context: " + b.error).c_str());
        return;
    }
    render::SceneRenderer& renderer = shadowMap ? *b.renderer : *b.withoutShadowMap;
    eng::WorldConfig config;
    config.contentDir = contentDir();
    eng::World world(config);
    buildCrowd(world, static_cast<int>(state.range(0)));
    if (elements) buildElements(world);
    b.target.bind();
    for (int i = 0; i < 10; ++i) {  // warm up: shaders compile on first use
        world.step(1.0f / 60.0f);
        renderer.render(world, kWidth, kHeight);
    }
    render::gl.Finish();
    std::vector<double> frameSeconds;
    for (auto _ : state) {
        world.step(1.0f / 60.0f);
        const auto start = std::chrono::steady_clock::now();
        renderer.render(world, kWidth, kHeight);
        render::gl.Finish();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        frameSeconds.push_back(took.count());
    }
    // The median frame: a machine shared with other work slows some frames a lot, and the
    // renderer's own cost is what is measured.
    std::sort(frameSeconds.begin(), frameSeconds.end());
    const double median = frameSeconds.empty() ? 0.0 : frameSeconds[frameSeconds.size() / 2];
    state.counters["value"] = median > 0.0 ? 1.0 / median : 0.0;
    state.SetLabel("fps");
}

void RenderFps(benchmark::State& state) { runFrames(state, false, true); }
void RenderElementsFps(benchmark::State& state) { runFrames(state, true, true); }
void RenderElementsWithoutShadowMapFps(benchmark::State& state) { runFrames(state, true, false); }

}  // namespace

BENCHMARK(RenderFps)->Name("render_fps")->Arg(50)->Arg(200)->Arg(500)->Arg(1000)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(RenderElementsFps)->Name("render_elements_fps")->Arg(200)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(RenderElementsWithoutShadowMapFps)->Name("render_elements_noshadowmap_fps")->Arg(200)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);
