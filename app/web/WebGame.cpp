#include "app/web/WebGame.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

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
#include "engine/store/DurableWrites.h"
#include "engine/ui/UISystem.h"
#include "game/crowd/StackingManager.h"
#include "game/meta/GameTexts.h"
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
// How often the page hears which language the game speaks (a settings panel may change it).
constexpr int kLanguageCheckFrames = 30;
}  // namespace

WebGame::WebGame() = default;
WebGame::~WebGame() = default;

bool WebGame::start(const LaunchQuery& launch, std::string& error) {
    canvas_.setPixelRatio(resolution_.ratio());
    if (!canvas_.create(kCanvas, error)) return false;
    touches_.attach(kCanvas, canvas_);

    // A link that picks a level or template plays on a copy of the stores that is thrown away.
    // So does a page that does not own the stores (another tab took them while it was loading).
    const bool fromLink = launch.level > 0 || !launch.levelTemplate.empty() || !web_storage_owned();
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
    char* browserLanguage = web_browser_language();
    host.systemLanguage = browserLanguage ? browserLanguage : "";
    std::free(browserLanguage);
    // The game sees the canvas in reference pixels, whatever its size and the pixel ratio.
    const glm::ivec2 gameScreen = eng::reference_screen::size(canvas_.width(), canvas_.height());
    host.screenWidth = gameScreen.x;
    host.screenHeight = gameScreen.y;
    // A full-screen advertisement stops the game under it until it is gone.
    host.adPresenter = [this] {
        auto presenter = std::make_unique<WebAdPresenter>();
        presenter->onFullScreen([this](bool covering) { coverByAd(covering); });
        return presenter;
    };
    host.transport = std::make_shared<FetchTransport>();
    // Text that is not UTF-8 (a damaged file name in a log line) is replaced, never thrown over.
    host.trace = [](const nlohmann::json& record) {
        web_trace_line(record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    };
    if (!session_.open(game, host, error)) return false;
    world_ = &session_.world();
    installWebHaptics();
    startAudio();
    // A synced journal line is safe only once the folder is written back to the browser's database.
    eng::setDurableWriteListener([](const std::string& path) {
        if (path.rfind(std::string(WebStorage::kDataDir) + "/", 0) == 0) WebStorage::flush("sync");
    });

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
                              {"pixelRatio", canvas_.pixelRatio()},
                              {"devicePixelRatio", WebCanvas::devicePixelRatio()},
                              {"antialias", canvas_.antialiased()},
                              {"renderer", rendererReady_}});
    if (fromLink) {
        world_->emitTrace("web", {{"op", "stores"}, {"copy", game.dataDir}, {"files", linkCopied}});
        eng::log(linkError.empty() ? "web: the address chose the level; playing on a copy of the stores that is not kept"
                                   : "web: " + linkError + "; playing on empty stores that are not kept");
    }
    // What the page found in its storage, before the game reads or changes any of it.
    world_->emitTrace("stored", {{"documents", WebStorage::documents(WebStorage::kDataDir)}});

    if (!session_.loadFirstScene(error)) return false;
    tellPageTheLanguage();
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

void WebGame::judgeFrame(double intervalMs, int frameRate) {
    if (!resolution_.frame(intervalMs, 1000.0 / frameRate)) return;
    canvas_.setPixelRatio(resolution_.ratio());
    world_->emitTrace("web", {{"op", "resolution"}, {"pixelRatio", resolution_.ratio()}});
}

void WebGame::applyScreenSize() {
    const glm::dvec2 oldPageSize = canvas_.cssSize();
    if (!canvas_.fitToPage()) return;
    // A new page size (not a new pixel ratio): its first frames say nothing about the drawing's cost.
    if (canvas_.cssSize() != oldPageSize) resolution_.reset();
    const glm::ivec2 game = eng::reference_screen::size(canvas_.width(), canvas_.height());
    world_->input().setScreenSize(game.x, game.y);
    world_->emitTrace("web", {{"op", "resize"}, {"screen", {canvas_.width(), canvas_.height()}}, {"gameScreen", {game.x, game.y}}});
}

void WebGame::frame() {
    const double now = emscripten_get_now();
    const double dt = std::clamp((now - lastFrameMs_) / 1000.0, 0.0, kMaxFrameSeconds);
    lastFrameMs_ = now;
    if (paused_ || adCovering_ || !world_) return;

    // The game's frame-rate cap, when it asks for fewer frames than the browser gives, and never more
    // than the game's reference rate.
    const int cap = eng::reference_screen::frameRate(world_->time().targetFrameRate);
    if (now - lastStepMs_ < 1000.0 / cap * 0.9) return;
    const double stepSeconds = lastStepMs_ > 0.0 ? std::min((now - lastStepMs_) / 1000.0, kMaxFrameSeconds) : dt;
    if (lastStepMs_ > 0.0) judgeFrame(now - lastStepMs_, cap);
    lastStepMs_ = now;

    applyScreenSize();
    applyInsets();
    eng::Input& input = world_->input();
    const glm::dvec2 page = canvas_.cssSize();
    input.setTouches(eng::reference_screen::touches(touches_.frame(), static_cast<int>(std::lround(page.x)),
                                                    static_cast<int>(std::lround(page.y))));
    input.setSpace(spaceHeld_);
    session_.step(static_cast<float>(std::max(stepSeconds, 1.0 / 1000.0)));
    input.clearFrameEdges();
    traceLeader();
    draw();
    if (++framesSinceLanguage_ >= kLanguageCheckFrames) tellPageTheLanguage();
}

void WebGame::tellPageTheLanguage() {
    framesSinceLanguage_ = 0;
    const char* language = GameTexts::of(*world_).language() == Language::English ? "en" : "zh";
    if (language == pageLanguage_) return;
    pageLanguage_ = language;
    web_page_language(language);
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

void WebGame::coverByAd(bool covering) {
    if (covering == adCovering_ || !world_) return;
    adCovering_ = covering;
    world_->emitTrace("web", {{"op", covering ? "ad-pause" : "ad-resume"}});
    if (covering) {
        touches_.releaseAll();
    } else {
        lastFrameMs_ = emscripten_get_now();
        lastStepMs_ = 0.0;
        resolution_.reset();
    }
}

void WebGame::applyInsets() {
    float css[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    web_safe_insets(css);
    const glm::dvec2 page = canvas_.cssSize();
    if (!(page.x > 0.0) || !(page.y > 0.0)) return;
    // CSS pixels to the game's reference pixels.
    const float sx = static_cast<float>(world_->input().screenWidth() / page.x);
    const float sy = static_cast<float>(world_->input().screenHeight() / page.y);
    const eng::ScreenInsets insets{css[0] * sx, css[1] * sx, css[2] * sy, css[3] * sy};
    eng::UISystem& ui = eng::UISystem::of(*world_);
    if (ui.screenInsets() == insets) return;
    ui.setScreenInsets(insets);
    world_->emitTrace("web", {{"op", "insets"}, {"insets", {insets.left, insets.right, insets.top, insets.bottom}}});
}

void WebGame::storesTaken() {
    if (storesTaken_ || !world_) return;
    storesTaken_ = true;
    paused_ = true;
    touches_.releaseAll();
    world_->emitTrace("web", {{"op", "stores-taken"}});
}

void WebGame::setHidden(bool hidden) {
    if (hidden == paused_ || !world_ || storesTaken_) return;
    paused_ = hidden;
    session_.setHidden(hidden);
    if (hidden) {
        touches_.releaseAll();
        world_->emitTrace("web", {{"op", "pause"}});
        // Asked first, the folder's write-back carries this reason and takes the stores written after it in this task.
        WebStorage::flush("hidden");
        session_.writeStores();
    } else {
        lastFrameMs_ = emscripten_get_now();
        lastStepMs_ = 0.0;
        resolution_.reset();
        world_->emitTrace("web", {{"op", "resume"}});
    }
}
