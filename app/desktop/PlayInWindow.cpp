#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <GLFW/glfw3.h>

#include "app/desktop/DesktopAudio.h"
#include "app/desktop/DesktopRuns.h"
#include "app/common/ScreenSize.h"
#include "app/desktop/DesktopSession.h"
#include "app/desktop/GlfwWindow.h"
#include "engine/audio/AudioSystem.h"
#include "engine/host/ReferenceScreen.h"
#include "render/SceneRenderer.h"

namespace {

// The run so far, as the data folder's last run and, when asked, in the --record file.
void keepRecord(DesktopSession& session, const DesktopOptions& options) {
    std::string error;
    const std::string last = session.game.world().config().dataDir + "/" + RunRecorder::kLastRunFile;
    if (!session.game.writeRecord(last, error)) std::fprintf(stderr, "record: %s\n", error.c_str());
    if (!options.recordFile.empty() && !session.game.writeRecord(options.recordFile, error))
        std::fprintf(stderr, "record: %s\n", error.c_str());
}

}  // namespace

int playInWindow(const DesktopOptions& options, std::string& error) {
    int width = 720, height = 1280;
    if (!parseScreenSize(options.game.screen, width, height)) {
        error = "--screen must be WxH, e.g. 720x1280";
        return 2;
    }
    GlfwWindow window;
    const auto showing = options.firstFrameOnly ? GlfwWindow::Showing::unfocused : GlfwWindow::Showing::focused;
    if (!window.open("Crowd Runner", width, height, showing, error)) return 1;
    render::SceneRenderer renderer;
    if (!renderer.init(GlfwWindow::loader(), render::RendererOptions(), error)) return 1;

    // The game sees the window in reference pixels, whatever the window's size and pixel density.
    glm::ivec2 size = window.framebufferSize();
    const glm::ivec2 gameScreen = eng::reference_screen::size(size.x, size.y);
    DesktopSession session;
    if (!openDesktopSession(options, gameScreen.x, gameScreen.y, true, session, error)) return 2;
    eng::World& world = session.game.world();

    constexpr double kLongestFrame = 0.1;  // a stall (window drag, breakpoint) is not a time jump
    constexpr double kExitWaitSeconds = 2.0;  // for answers still on their way at exit
    constexpr double kHiddenPollSeconds = 0.1;  // how often a hidden window looks for its return
    double last = glfwGetTime();
    double titleSince = last;
    int titleFrames = 0;
    long frames = 0;
    while (!window.shouldClose() && !(options.seconds > 0.0 && world.clock() >= options.seconds)) {
        window.setTouchScale(eng::reference_screen::scale(size.x, size.y));
        std::vector<eng::Touch> touches = window.pollTouches();
        // Out of sight the game holds, as the web page does; it goes on without a jump in time.
        if (window.hidden() != session.game.hidden()) {
            session.game.setHidden(window.hidden());
            std::fprintf(stderr, "window: %s\n", window.hidden() ? "hidden, the game pauses" : "back, the game goes on");
            if (window.hidden()) {
                window.releaseFinger();
                // The player may never come back.
                session.game.writeStores();
                keepRecord(session, options);
            }
        }
        if (session.game.hidden()) {
            glfwWaitEventsTimeout(kHiddenPollSeconds);
            last = glfwGetTime();
            continue;
        }
        size = window.framebufferSize();
        const glm::ivec2 game = eng::reference_screen::size(size.x, size.y);
        world.input().setScreenSize(game.x, game.y);
        const double now = glfwGetTime();
        const float dt = static_cast<float>(std::clamp(now - last, 0.0, kLongestFrame));
        last = now;
        // A script or the autopilot plays instead of the window's touches.
        if (!session.game.scripted() && !session.game.autopilot()) {
            world.input().setTouches(std::move(touches));
            world.input().setSpace(window.spaceHeld());
        }
        session.game.step(dt);
        ++frames;
        renderer.render(world, size.x, size.y);
        window.swapBuffers();
        if (options.firstFrameOnly) {  // start-up timing: nothing to wait for
            std::puts(kFirstFrameShownLine);
            std::fflush(stdout);
            return 0;
        }
        // The sound device opens once the player sees the game (it takes a sound server a while);
        // the first frame plays nothing.
        if (frames == 1) eng::AudioSystem::of(world).setOutput(openDesktopAudio());
        // Frames per second in the title, once a second.
        ++titleFrames;
        if (now - titleSince >= 1.0) {
            window.setTitle("Crowd Runner - " + std::to_string(static_cast<int>(titleFrames / (now - titleSince) + 0.5)) + " fps");
            titleSince = now;
            titleFrames = 0;
        }
        // Swapping waits for the display; a frame-rate cap below the display's rate waits more, and the
        // game never runs faster than its reference rate.
        const int cap = eng::reference_screen::frameRate(world.time().targetFrameRate);
        {
            const double until = now + 1.0 / cap;
            const double left = until - glfwGetTime();
            if (left > 0.001) std::this_thread::sleep_for(std::chrono::duration<double>(left - 0.0005));
        }
    }
    world.emitTrace("end", session.game.endSummary(frames));
    keepRecord(session, options);
    // Answers on their way still reach their queues: what the server took is not sent again next time.
    if (session.network) session.network->finish(kExitWaitSeconds);
    return 0;
}
