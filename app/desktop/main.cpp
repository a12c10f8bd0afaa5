// The desktop game: plays in a portrait window, or draws one moment of a run into a PNG
// (--screenshot FILE --at SECONDS). Takes the simulator's options, so a window and a simulator
// run with the same arguments play the same game.
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "app/common/SessionFlags.h"
#include "app/desktop/DesktopRuns.h"

int main(int argc, char** argv) {
    DesktopOptions opt;
    CLI::App app{"Crowd runner: plays in a window, or takes a screenshot of a run"};
    addSessionFlags(app, opt.game, "data directory (default: your own for play, a fresh one for screenshots)",
                    "JSON list of timed input events (plays instead of the mouse)",
                    "JSON Lines trace of the run (default: log lines on stderr)");
    app.add_option("--screenshot", opt.screenshot, "write the picture at --at seconds to this PNG and exit");
    app.add_option("--at", opt.at, "seconds of play (fixed 1/60 s steps) before the screenshot")
        ->check(finiteRange(0.0, 3600.0));
    app.add_option("--msaa", opt.samples, "multisampling of the screenshot (0 = off)")->check(CLI::Range(0, 16));
    app.add_option("--seconds", opt.seconds, "play: close after this many seconds of game time (0: when closed)")
        ->check(finiteRange(0.0, 86400.0));
    app.add_option("--record", opt.recordFile,
                   "play: also keep the run here, for ./run sim --replay (the last run is always kept in the data folder)");
    app.add_flag("--first-frame", opt.firstFrameOnly,
                 std::string("print \"") + kFirstFrameShownLine + "\" once the first frame is on screen and exit (start-up timing)");
    if (const int status = parseCommandLine(app, argc, argv); status >= 0) return status;

    std::string error;
    const int code = opt.screenshot.empty() ? playInWindow(opt, error) : takeScreenshot(opt, error);
    if (!error.empty()) std::fprintf(stderr, "game_desktop: %s\n", error.c_str());
    return code;
}
