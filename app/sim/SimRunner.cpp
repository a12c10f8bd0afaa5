#include "app/sim/SimRunner.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "app/common/GameSession.h"
#include "app/common/ScreenSize.h"
#include "engine/core/Log.h"
#include "game/publisher/HouseAdPresenter.h"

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

    long frames = 0;
    if (!opt.frames.empty()) {
        for (const SimOptions::Frame& f : opt.frames) {
            if (f.width > 0) session.world().input().setScreenSize(f.width, f.height);
            session.step(f.dt);
        }
        frames = static_cast<long>(opt.frames.size());
    } else {
        const float dt = static_cast<float>(1.0 / opt.fps);
        frames = std::lround(opt.seconds * opt.fps);
        for (long i = 0; i < frames; ++i) session.step(dt);
    }
    session.world().emitTrace("end", session.endSummary(frames));
    out.flush();
    return 0;
}
