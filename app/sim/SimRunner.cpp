#include "app/sim/SimRunner.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "app/common/GameSession.h"
#include "app/common/ScreenSize.h"
#include "engine/core/Log.h"
#include "game/publisher/HouseAdPresenter.h"

namespace {

// One line for a person: how the autopilot's level went.
void printOutcome(const Autopilot::Outcome& o) {
    std::fprintf(stderr, "level %d: %s after %.1f s, crowd %d at the end (at most %d), money +%d (now %d)\n",
                 o.level, o.result.c_str(), o.seconds, o.crowd, o.crowdPeak, o.moneyEarned,
                 o.money);
}

}  // namespace

int runSimulation(const SimOptions& opt, std::ostream& out, std::string& error) {
    HostSetup host;
    host.platform = "sim";
    if (!parseScreenSize(opt.screen, host.screenWidth, host.screenHeight)) {
        error = "--screen must be WxH, e.g. 720x1280";
        return 2;
    }
    // A window's run replays with the window's advertisements, which its touches answered.
    if (opt.hostPlatform == "desktop") host.adPresenter = [] { return std::make_unique<HouseAdPresenter>(); };
    const bool traceDiag = opt.traceDiag;
    host.trace = [&out, traceDiag](const nlohmann::json& rec) {
        // Per-frame diagnostics would drown what happened; they are written only when asked for.
        if (!traceDiag && rec.value("kind", "") == "diag") return;
        out << eng::traceLine(rec) << '\n';
    };
    GameSession session;
    if (!session.open(opt, host, error) || !session.loadFirstScene(error)) return 2;

    long played = 0;
    if (!opt.frames.empty()) {
        // A replay: the recorded frames, each with its own step.
        for (const SimOptions::Frame& f : opt.frames) {
            if (f.width > 0) session.world().input().setScreenSize(f.width, f.height);
            session.step(f.dt);
        }
        played = static_cast<long>(opt.frames.size());
    } else {
        const float dt = static_cast<float>(1.0 / opt.fps);
        const long frames = std::lround(opt.seconds * opt.fps);
        // The autopilot's run ends when its level is over and counted.
        while (played < frames && !(session.autopilot() && session.autopilot()->done())) {
            session.step(dt);
            ++played;
        }
    }
    session.world().emitTrace("end", session.endSummary(played));
    out.flush();
    if (const Autopilot* bot = session.autopilot()) printOutcome(bot->outcome());
    return 0;
}
