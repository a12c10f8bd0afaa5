/*
 * Builds a playable session from launch options. Settings, folders and the input script come
 * first, then the world, then what hangs on it: trace output, game configuration, network,
 * advertisements and the click handler. The first scene loads last, so it starts in a world that
 * is already wired up. A step that fails puts its reason in the error string and stops the set-up
 * there, which can leave the session half filled.
 */
#include "app/desktop/GameSetup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/scene/Assets.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UISystem.h"
#include "game/publisher/AdMediation.h"
#include "game/publisher/HouseAdPresenter.h"

namespace {

bool isDir(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The first source that yields a name wins: the option, the environment, the working folder, then
// the source tree. The first two are returned unchecked; startSession() tests the folder.
std::string findContentDir(const std::string& given) {
    if (!given.empty()) return given;
    if (const char* env = std::getenv("GAME_CONTENT_DIR"); env && *env) return env;
    if (isDir("content/Scenes")) return "content";
    std::string here = __FILE__;  // .../app/desktop/GameSetup.cpp: the source tree's content
    // Each pass drops one path part: /src/app/desktop/GameSetup.cpp becomes /src/app/desktop,
    // /src/app, then /src, giving /src/content.
    for (int i = 0; i < 3; ++i) here = here.substr(0, here.find_last_of('/'));
    return here + "/content";
}

// Creates parents before children: "/a/b" makes "/a", then "/a/b". Starting at 1 skips the leading
// slash, and mkdir on a folder that exists changes nothing.
void makeDirs(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0755);
    }
}

// The player's progress lives where desktop programs keep their data.
std::string playerDataDir() {
    // A variable that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/crowd-runner";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/crowd-runner";
    return "data";
}

std::string freshDataDir() {
    // mkdtemp writes the unique name over the X's, so this must be a writable array, not a string
    // literal.
    char pattern[] = "/tmp/game-desktop-XXXXXX";
    const char* dir = ::mkdtemp(pattern);
    return dir ? dir : "data";
}

bool loadFirstScene(eng::World& world, const std::string& requested, std::string& error) {
    std::string scene = requested;
    if (scene.empty()) scene = world.assets().exists("Scenes/Boot") ? "Boot" : "Demo";
    // A path to an existing .json file is loaded directly; other text is taken as a scene name.
    // The length test keeps the substr start in range.
    if (scene.size() > 5 && scene.substr(scene.size() - 5) == ".json" && isFile(scene)) {
        std::ifstream in(scene, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // With exceptions off, bad JSON comes back as a discarded value.
        auto doc = nlohmann::json::parse(text.str(), nullptr, false);
        if (doc.is_discarded()) {
            error = scene + ": malformed JSON";
            return false;
        }
        eng::SceneLoader::loadScene(world, scene, doc);
        return true;
    }
    if (!world.loadSceneNow(scene)) {
        error = "scene '" + scene + "' cannot be loaded";
        return false;
    }
    return true;
}

}  // namespace

// Writes the two sizes only after both have passed, so refused text leaves the caller's values
// alone.
bool parseScreenSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    char* end = nullptr;
    const long w = std::strtol(text.substr(0, x).c_str(), &end, 10);
    if (*end) return false;
    const long h = std::strtol(text.substr(x + 1).c_str(), &end, 10);
    if (*end || w < 16 || h < 16 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool startSession(const DesktopOptions& options, int width, int height, bool persistent, GameSession& session,
                  std::string& error) {
    const SimOptions& game = options.game;
    eng::WorldConfig config;
    config.contentDir = findContentDir(game.contentDir);
    config.dataDir = !game.dataDir.empty() ? game.dataDir : (persistent ? playerDataDir() : freshDataDir());
    config.seed = game.seed;
    config.screenWidth = width;
    config.screenHeight = height;
    config.platform = "desktop";
    if (!isDir(config.contentDir)) {
        error = "content folder not found: " + config.contentDir;
        return false;
    }
    makeDirs(config.dataDir);

    session.scripted = !game.inputFile.empty();
    if (session.scripted && !session.script.load(game.inputFile, error)) return false;

    session.world = std::make_unique<eng::World>(config);
    eng::World& world = *session.world;
    world.input().setScreenSize(width, height);
    if (!game.traceFile.empty()) {
        // Shared ownership keeps the lambda copyable, which a stream held by value would not be,
        // and keeps the file open as long as the lambda lives.
        auto out = std::make_shared<std::ofstream>(game.traceFile, std::ios::binary | std::ios::trunc);
        if (!*out) {
            error = "cannot write trace file " + game.traceFile;
            return false;
        }
        world.setTraceOutput([out](const nlohmann::json& record) { *out << record.dump() << '\n'; });
    }
    if (!configureGame(game, world, session.script, session.hooks, error)) return false;
    if (persistent) session.network = std::make_unique<DesktopNetwork>(world);
    // The window draws advertisements with the game's own screen UI.
    AdMediation::setPresenterFactory(world, [] { return std::make_unique<HouseAdPresenter>(); });
    // A scripted click presses the named button, unless the game handles clicks itself.
    if (!session.script.onClick) {
        // The raw pointer stays good if the session is moved, because the world itself stays on
        // the heap. In GameSession the script is declared after the world and so is destroyed
        // before it.
        eng::World* w = &world;
        session.script.onClick = [w](const std::string& name) { eng::UISystem::of(*w).click(name); };
    }
    return loadFirstScene(world, game.scene, error);
}
