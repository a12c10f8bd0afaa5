/*
 * Turns the stored level number into a spawned level template and moves that number on between
 * scene loads. Awake depends on its order: a launch request goes into the preferences first, then
 * the number is read back, the template spawned and the milestone sent. LoadNextScene stores the
 * next number before asking for the reload, so the new scene reads it.
 */
#include "game/flow/SceneManagement.h"

#include <climits>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/common/Vocabulary.h"
#include "game/flow/LaunchOptions.h"
#include "game/flow/LevelTemplateChoice.h"
#include "game/flow/LevelTemplateLoader.h"
#include "game/flow/ProgressStores.h"
#include "game/flow/RemoteManager.h"
#include "game/publisher/AttributionService.h"

ENG_REGISTER_COMPONENT(SceneManagement);

void SceneManagement::Describe(eng::TypeBuilder<SceneManagement>& b) {
    b.field("level", &SceneManagement::level);
    b.op("LoadNextScene", &SceneManagement::LoadNextScene)
        .op("RestartScene", &SceneManagement::RestartScene)
        .op("load", &SceneManagement::loadFromControl);
}

int SceneManagement::loadLastIndex() {
    eng::World* world = eng::World::current();
    if (!world) return 1;
    const int stored = ProgressStores::of(*world).prefs().getInt(FixedName::SceneSavedKey, 1);
    // Only the returned value is corrected; the stored one stays as it is.
    return stored < 1 ? 1 : stored;
}

void SceneManagement::save() {
    eng::World* world = eng::World::current();
    if (!world) return;
    const int levelNumber = loadLastIndex();
    // Counting on from the corrected number turns a stored -3 into 2. INT_MAX stays put, because
    // adding 1 would overflow.
    const int next = levelNumber == INT_MAX ? levelNumber : levelNumber + 1;
    ProgressStores::of(*world).prefs().setInt(FixedName::SceneSavedKey, next);
}

void SceneManagement::load() {
    if (eng::World* world = eng::World::current()) world->loadScene(FixedName::GameScene);
}

void SceneManagement::LoadNextScene() {
    // Asked twice (a control pressed twice, or two of them) before the scene reloads: the level number
    // goes up once.
    if (nextSceneLoading_) return;
    // Nothing clears this flag, so one instance advances the number at most once.
    nextSceneLoading_ = true;
    save();
    load();
}

void SceneManagement::RestartScene() { load(); }

void SceneManagement::Awake() {
    applyLaunchLevel();
    const int levelNumber = loadLastIndex();
    spawnLevelTemplate(levelNumber);
    sendMilestone(levelNumber);
}

void SceneManagement::applyLaunchLevel() {
    eng::PrefStore& prefs = ProgressStores::of(world()).prefs();
    // This is a reference into the launch options, so setting it to 0 below uses the request up
    // and a later load does not apply it again.
    int& requested = LaunchOptions::of(world()).level;
    if (requested > 0) {
        prefs.setInt(FixedName::SceneSavedKey, requested);
        requested = 0;
    }
    const int stored = prefs.getInt(FixedName::SceneSavedKey, 1);
    if (stored < 1) eng::log("stored level number " + std::to_string(stored) + " is below 1; playing level 1");
}

void SceneManagement::spawnLevelTemplate(int levelNumber) {
    const std::string& requested = LaunchOptions::of(world()).levelTemplate;
    // A requested template takes precedence over the level lists but leaves the stored level
    // number alone. If it cannot be spawned, control falls through to the normal choice.
    if (!requested.empty()) {
        level = LevelTemplateLoader::spawnAssetOrFile(world(), requested);
        if (level) {
            eng::trace("level", {{"op", "spawn"}, {"level", levelNumber}, {"template", requested}});
            return;
        }
        eng::log("requested level template '" + requested + "' could not be spawned; playing the level's own");
    }
    const LevelOptions* lists = nullptr;
    if (RemoteManager* remote = RemoteManager::instance.get()) {
        lists = &remote->levelOptions;
    } else {
        eng::log("no remote tuning in the scene; choosing the level template from the built-in level lists");
        lists = &LevelTemplateChoice::defaultLists();
    }
    const std::string path = LevelTemplateChoice::choose(levelNumber, *lists, world().assets());
    if (!path.empty()) level = LevelTemplateLoader::spawnAsset(world(), path);
    // Which template a level number led to, for QA and level checks.
    eng::trace("level", {{"op", "spawn"}, {"level", levelNumber}, {"template", path}, {"spawned", level ? true : false}});
}

void SceneManagement::sendMilestone(int levelNumber) {
    const std::string token = AttributionService::MilestoneToken(levelNumber);
    // An empty token means this level has nothing to report.
    if (!token.empty()) AttributionService::TrackEvent(AttributionEvent(token));
}
