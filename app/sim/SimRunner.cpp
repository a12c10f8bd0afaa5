#include "app/sim/SimRunner.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "app/common/GameSession.h"
#include "app/common/ScreenSize.h"

int runSimulation(const SimOptions& opt, std::ostream& out, std::string& error) {
    HostSetup host;
    host.platform = "sim";
    if (!parseScreenSize(opt.screen, host.screenWidth, host.screenHeight)) {
        error = "--screen must be WxH, e.g. 720x1280";
        return 2;
    }
    host.trace = [&out](const nlohmann::json& rec) { out << rec.dump() << '\n'; };
    GameSession session;
    if (!session.open(opt, host, error) || !session.loadFirstScene(error)) return 2;

    const float dt = static_cast<float>(1.0 / opt.fps);
    const long frames = std::lround(opt.seconds * opt.fps);
    for (long i = 0; i < frames; ++i) session.step(dt);
    session.world().emitTrace("end", session.endSummary(frames));
    out.flush();
    return 0;
}
