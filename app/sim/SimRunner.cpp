#include "app/sim/SimRunner.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "app/sim/GameHooks.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/host/InputScript.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UISystem.h"

namespace {

bool isDir(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
bool isFile(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string findContentDir(const std::string& given) {
    if (!given.empty()) return given;
    if (const char* env = std::getenv("GAME_CONTENT_DIR"); env && *env) return env;
    if (isDir("content/Scenes")) return "content";
    // The source tree this binary was built from.
    std::string here = __FILE__;  // .../app/sim/SimRunner.cpp
    for (int i = 0; i < 3; ++i) here = here.substr(0, here.find_last_of('/'));
    return here + "/content";
}

bool parseScreen(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    char* end = nullptr;
    long a = std::strtol(s.substr(0, x).c_str(), &end, 10);
    if (*end) return false;
    long b = std::strtol(s.substr(x + 1).c_str(), &end, 10);
    if (*end) return false;
    if (a < 16 || b < 16 || a > 16384 || b > 16384) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

std::string freshDataDir() {
    char pattern[] = "/tmp/game-sim-XXXXXX";
    const char* dir = ::mkdtemp(pattern);
    return dir ? dir : "data";
}

}  // namespace

int runSimulation(const SimOptions& opt, std::ostream& out, std::string& error) {
    eng::WorldConfig config;
    config.contentDir = findContentDir(opt.contentDir);
    config.dataDir = opt.dataDir.empty() ? freshDataDir() : opt.dataDir;
    config.seed = opt.seed;
    config.platform = "sim";
    if (!parseScreen(opt.screen, config.screenWidth, config.screenHeight)) {
        error = "--screen must be WxH, e.g. 720x1280";
        return 2;
    }
    if (!isDir(config.contentDir)) {
        error = "content folder not found: " + config.contentDir;
        return 2;
    }
    ::mkdir(config.dataDir.c_str(), 0755);

    eng::InputScript script;
    if (!opt.inputFile.empty() && !script.load(opt.inputFile, error)) return 2;

    eng::World world(config);
    const bool traceDiag = opt.traceDiag;
    world.setTraceOutput([&out, traceDiag](const nlohmann::json& rec) {
        // Per-frame diagnostics would drown what happened; they are written only when asked for.
        if (!traceDiag && rec.value("kind", "") == "diag") return;
        out << rec.dump() << '\n';
    });

    script.onClick = [&world](const std::string& name) { eng::UISystem::of(world).click(name); };
    GameHooks hooks;
    if (!configureGame(opt, world, script, hooks, error)) return 2;

    std::string scene = opt.scene;
    if (scene.empty()) scene = world.assets().exists("Scenes/Boot") ? "Boot" : "Demo";
    if (scene.size() > 5 && scene.substr(scene.size() - 5) == ".json" && isFile(scene)) {
        std::ifstream in(scene, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        auto doc = nlohmann::json::parse(ss.str(), nullptr, false);
        if (doc.is_discarded()) {
            error = scene + ": malformed JSON";
            return 2;
        }
        world.emitTrace("scene", {{"name", scene}});
        eng::SceneLoader::loadScene(world, scene, doc);
    } else if (!world.loadSceneNow(scene)) {
        error = "scene '" + scene + "' cannot be loaded";
        return 2;
    }

    const double dt = 1.0 / opt.fps;
    const long frames = std::lround(opt.seconds * opt.fps);
    for (long i = 0; i < frames; ++i) {
        script.feed(world, world.clock() + static_cast<float>(dt));
        // Touches reach buttons before the frame's Update, as they would on a device.
        if (world.findSystem<eng::UISystem>()) world.findSystem<eng::UISystem>()->processTouches();
        world.step(static_cast<float>(dt));
    }
    nlohmann::json summary = {{"frames", frames}, {"scene", world.sceneName()},
                              {"entities", world.entities().size()}};
    if (hooks.summarize) hooks.summarize(world, summary);
    world.emitTrace("end", summary);
    out.flush();
    return 0;
}
