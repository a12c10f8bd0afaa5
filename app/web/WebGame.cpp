#include "app/web/WebGame.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "app/web/BrowserCalls.h"
#include "app/web/FetchTransport.h"
#include "app/web/LaunchQuery.h"
#include "app/web/PlainClear.h"
#include "app/web/WebAdPresenter.h"
#include "app/web/WebHaptics.h"
#include "app/web/WebStorage.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/openal/OpenAlOutput.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/host/ReferenceScreen.h"
#include "game/crowd/StackingManager.h"
#if WEB_WITH_RENDERER
#include "render/SceneRenderer.h"
#else
namespace render {
class SceneRenderer {};  // a page built without the renderer shows a plain canvas
}  // namespace render
#endif

namespace {
constexpr const char* kCanvas = "#canvas";
// Longest frame the game is stepped by: after a stall the game slows down instead of jumping.
constexpr double kMaxFrameSeconds = 0.1;
// How far the leader moves before its position is traced again.
constexpr float kLeaderTraceStepX = 0.05f;
constexpr float kLeaderTraceStepZ = 2.0f;
}  // namespace

WebGame::WebGame() = default;
WebGame::~WebGame() = default;

bool WebGame::start(const LaunchQuery& launch, std::string& error) {
    if (!canvas_.create(kCanvas, error)) return false;
    touches_.attach(kCanvas, canvas_);

    // A link that picks a level or template plays on a copy of the stores that is thrown away.
    const bool fromLink = launch.level > 0 || !launch.levelTemplate.empty();
    std::string linkError;
    const int linkCopied = fromLink ? WebStorage::copyForLink(WebStorage::kDataDir, linkError) : 0;
    SessionOptions game;
    game.contentDir = "/content";
    game.dataDir = fromLink ? WebStorage::kLinkDataDir : WebStorage::kDataDir;
    game.seed = launch.seed ? launch.seed : static_cast<uint64_t>(emscripten_get_now() * 1000.0) | 1u;
    game.level = launch.level;
    game.templateFile = launch.levelTemplate;
    game.scene = launch.scene;
    HostSetup host;
    host.platform = "web";
    // The game sees the canvas in reference pixels, whatever its size and the pixel ratio.
    const glm::ivec2 gameScreen = eng::reference_screen::size(canvas_.width(), canvas_.height());
    host.screenWidth = gameScreen.x;
    host.screenHeight = gameScreen.y;
    host.adPresenter = [] { return std::make_unique<WebAdPresenter>(); };
    host.transport = std::make_shared<FetchTransport>();
    // Text that is not UTF-8 (a damaged file name in a log line) is replaced, never thrown over.
    host.trace = [](const nlohmann::json& record) {
        web_trace_line(record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    };
    if (!session_.open(game, host, error)) return false;
    world_ = &session_.world();
    installWebHaptics();
    startAudio();

#if WEB_WITH_RENDERER
    renderer_ = std::make_unique<render::SceneRenderer>();
    render::RendererOptions options;
    options.fontFile = "/game-font.ttf";
    std::string renderError;
    rendererReady_ = renderer_->init(&WebCanvas::loadFunction, options, renderError);
    if (!rendererReady_) eng::log("web: the renderer cannot start (" + renderError + "); showing a plain canvas");
#endif

    world_->emitTrace("web", {{"op", "boot"},
                              {"screen", {canvas_.width(), canvas_.height()}},
                              {"gameScreen", {gameScreen.x, gameScreen.y}},
                              {"pixelRatio", emscripten_get_device_pixel_ratio()},
                              {"renderer", rendererReady_}});
    if (fromLink) {
        world_->emitTrace("web", {{"op", "stores"}, {"copy", game.dataDir}, {"files", linkCopied}});
        eng::log(linkError.empty() ? "web: the address chose the level; playing on a copy of the stores that is not kept"
                                   : "web: " + linkError + "; playing on empty stores that are not kept");
    }
    // What the page found in its storage, before the game reads or changes any of it.
    world_->emitTrace("stored", {{"documents", WebStorage::documents(WebStorage::kDataDir)}});

    if (!session_.loadFirstScene(error)) return false;
    lastFrameMs_ = emscripten_get_now();
    return true;
}

void WebGame::startAudio() {
    // The browser lets the effects sound from the player's first touch or key on.
    const double started = emscripten_get_now();
    const eng::SoundBank bank;
    const double synthesisMs = emscripten_get_now() - started;
    auto output = std::make_shared<eng::OpenAlOutput>();
    std::string error;
    const bool ready = output->open(bank, error);
    if (ready) eng::AudioSystem::of(*world_).setOutput(output);
    world_->emitTrace("web", {{"op", "audio"}, {"ready", ready}, {"synthesisMs", std::round(synthesisMs * 10.0) / 10.0}});
    if (!ready) eng::log("web: " + error + "; playing without sound");
}

void WebGame::applyScreenSize() {
    if (!canvas_.fitToPage()) return;
    const glm::ivec2 game = eng::reference_screen::size(canvas_.width(), canvas_.height());
    world_->input().setScreenSize(game.x, game.y);
    world_->emitTrace("web", {{"op", "resize"}, {"screen", {canvas_.width(), canvas_.height()}}, {"gameScreen", {game.x, game.y}}});
}

void WebGame::frame() {
    const double now = emscripten_get_now();
    const double dt = std::clamp((now - lastFrameMs_) / 1000.0, 0.0, kMaxFrameSeconds);
    lastFrameMs_ = now;
    if (paused_ || !world_) return;

    // The game's frame-rate cap, when it asks for fewer frames than the browser gives, and never more
    // than the game's reference rate.
    const int cap = eng::reference_screen::frameRate(world_->time().targetFrameRate);
    if (now - lastStepMs_ < 1000.0 / cap * 0.9) return;
    const double stepSeconds = lastStepMs_ > 0.0 ? std::min((now - lastStepMs_) / 1000.0, kMaxFrameSeconds) : dt;
    lastStepMs_ = now;

    applyScreenSize();
    eng::Input& input = world_->input();
    input.setTouches(eng::reference_screen::touches(touches_.frame(), canvas_.width(), canvas_.height()));
    input.setSpace(spaceHeld_);
    session_.step(static_cast<float>(std::max(stepSeconds, 1.0 / 1000.0)));
    input.clearFrameEdges();
    traceLeader();
    draw();
}

void WebGame::traceLeader() {
    StackingManager* crowd = StackingManager::instance.get();
    if (!crowd || crowd->myStackList.empty()) return;
    eng::Entity* leader = crowd->myStackList.front().get();
    if (!leader) return;
    const glm::vec3 p = leader->transform().position();
    if (std::fabs(p.x - lastLeaderX_) < kLeaderTraceStepX && std::fabs(p.z - lastLeaderZ_) < kLeaderTraceStepZ) return;
    lastLeaderX_ = p.x;
    lastLeaderZ_ = p.z;
    world_->emitTrace("leader", {{"x", std::round(static_cast<double>(p.x) * 1000.0) / 1000.0},
                                 {"z", std::round(static_cast<double>(p.z) * 1000.0) / 1000.0},
                                 {"members", crowd->myStackList.size()}});
}

void WebGame::draw() {
#if WEB_WITH_RENDERER
    if (rendererReady_) {
        renderer_->render(*world_, canvas_.width(), canvas_.height());
        return;
    }
#endif
    clearCanvas(canvas_.width(), canvas_.height(), 0.36f, 0.62f, 0.86f);
}

void WebGame::setHidden(bool hidden) {
    if (hidden == paused_ || !world_) return;
    paused_ = hidden;
    session_.setHidden(hidden);
    if (hidden) {
        touches_.releaseAll();
        world_->emitTrace("web", {{"op", "pause"}});
        WebStorage::flush("hidden");
    } else {
        lastFrameMs_ = emscripten_get_now();
        lastStepMs_ = 0.0;
        world_->emitTrace("web", {{"op", "resume"}});
    }
}
