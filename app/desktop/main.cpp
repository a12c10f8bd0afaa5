// The desktop game: plays in a portrait window, or draws one moment of a run into a PNG
// (--screenshot FILE --at SECONDS). Takes the simulator's options, so a window and a simulator
// run with the same arguments play the same game.
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "app/desktop/DesktopRuns.h"

int main(int argc, char** argv) {
    DesktopOptions opt;
    SessionOptions& g = opt.game;
    CLI::App app{"Crowd runner: plays in a window, or takes a screenshot of a run"};
    app.add_option("--scene", g.scene, "scene name in content/Scenes, or a scene JSON file");
    app.add_option("--level", g.level, "level number to play (written as the stored level)");
    app.add_option("--template", g.templateFile, "level template file to spawn instead of the level's own");
    app.add_option("--data-dir", g.dataDir, "data directory (default: your own for play, a fresh one for screenshots)");
    app.add_option("--content", g.contentDir, "content folder");
    app.add_option("--remote", g.remoteFile, "JSON object of remote key to value text");
    app.add_option("--input", g.inputFile, "JSON list of timed input events (plays instead of the mouse)");
    app.add_option("--seed", g.seed, "seed of the game's random source");
    app.add_option("--screen", g.screen, "window or screenshot size WxH in pixels");
    app.add_option("--trace", g.traceFile, "JSON Lines trace of the run (default: log lines on stderr)");
    app.add_option("--ads", g.ads, "advertisement availability: ready or never")->check(CLI::IsMember({"ready", "never"}));
    app.add_option("--screenshot", opt.screenshot, "write the picture at --at seconds to this PNG and exit");
    app.add_option("--at", opt.at, "seconds of play (fixed 1/60 s steps) before the screenshot")
        ->check(CLI::Range(0.0, 3600.0));
    app.add_option("--msaa", opt.samples, "multisampling of the screenshot (0 = off)")->check(CLI::Range(0, 16));
    CLI11_PARSE(app, argc, argv);

    std::string error;
    const int code = opt.screenshot.empty() ? playInWindow(opt, error) : takeScreenshot(opt, error);
    if (!error.empty()) std::fprintf(stderr, "game_desktop: %s\n", error.c_str());
    return code;
}
