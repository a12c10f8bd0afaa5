#pragma once
#include <memory>
#include <string>

#include "app/common/GameSession.h"
#include "app/common/ResolutionGovernor.h"
#include "app/web/WebCanvas.h"
#include "app/web/WebTouchFeed.h"

namespace render {
class SceneRenderer;
}
struct LaunchQuery;

// The game on the page: one world stepped once per animation frame with the real frame time,
// fed with the canvas's touches and size, drawn into the canvas's WebGL2 context. It stops
// stepping while the page is hidden (its sound holds) and writes its stores back before that.
class WebGame {
public:
    WebGame();
    ~WebGame();

    // Sets up the canvas, the world and the renderer and loads the first scene; false with a reason.
    bool start(const LaunchQuery& launch, std::string& error);
    // One animation frame (the browser's requestAnimationFrame).
    void frame();
    // The page was hidden (pause, write the stores back) or shown again (resume).
    void setHidden(bool hidden);
    // Space pressed or released (starts play, like a touch).
    void setSpaceHeld(bool held) { spaceHeld_ = held; }
    // Another tab took the stores over: this page stops for good (it writes nothing more).
    void storesTaken();
    // The running world, for the page's probes; null before start.
    eng::World* world() { return world_; }

private:
    void startAudio();
    void applyScreenSize();
    void judgeFrame(double intervalMs, int frameRate);
    void traceLeader();
    void draw();
    void tellPageTheLanguage();
    void applyInsets();
    void coverByAd(bool covering);

    WebCanvas canvas_;
    ResolutionGovernor resolution_{static_cast<float>(WebCanvas::devicePixelRatio())};
    WebTouchFeed touches_;
    GameSession session_;
    eng::World* world_ = nullptr;  // the session's, once started
    std::unique_ptr<render::SceneRenderer> renderer_;
    bool rendererReady_ = false;
    bool paused_ = false;
    bool storesTaken_ = false;
    bool adCovering_ = false;
    int framesSinceLanguage_ = 0;
    const char* pageLanguage_ = "";  // what the page was told last
    bool spaceHeld_ = false;
    double lastFrameMs_ = 0.0;
    double lastStepMs_ = 0.0;
    float lastLeaderX_ = 1e9f;
    float lastLeaderZ_ = 1e9f;
};
