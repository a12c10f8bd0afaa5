/*
 * Builds one game run from the launch options and the host's setup, then drives it frame by frame.
 * open() must succeed first, because scene loading and stepping use the world without checking it;
 * startRecording() comes next if the run is to be kept, then loadFirstScene(), then step() for
 * each frame. Within a frame, scripted or autopilot play is fed first, the recorder notes it, and
 * only then does the world step. Bad options and files come back as false with a message for the
 * host to show.
 */
#include "app/common/GameSession.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include "app/common/HostFolders.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UISystem.h"
#include "game/crowd/StackingManager.h"
#include "game/flow/ProgressStores.h"
#include "game/flow/SaveManager.h"
#include "game/flow/LaunchOptions.h"
#include "game/flow/ProgressStores.h"
#include "game/publisher/HttpTransport.h"
#include "game/publisher/PublisherRun.h"
#include "game/publisher/RemoteConfig.h"
#include "game/publisher/VantorCore.h"

namespace {

// Writes "money=300,StackLevel=3" into the save store over what it holds; false with a reason for
// an unknown member or a value that is not a whole number from 0 up.
bool writeProgress(eng::World& world, const std::string& text, std::string& error) {
    static const std::vector<std::string> kMembers = {"money", "earningLevel", "StackLevel", "attackLevel",
                                                      "defenceLevel"};
    // Loading first lets members the text does not name keep their stored value. Saving waits
    // until the whole text has passed, so "money=300,foo=1" changes nothing.
    std::map<std::string, int> members;
    eng::SaveStore& saves = ProgressStores::of(world).saves();
    saves.load(SaveManager::kSaveName, members);
    std::stringstream items(text);
    for (std::string item; std::getline(items, item, ',');) {
        // The first '=' splits the item: "money=300" gives money and 300. Without one, substr(0,
        // npos) takes the whole item as the name and the value stays empty, which the digits test
        // refuses.
        const size_t eq = item.find('=');
        const std::string name = item.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
        const bool known = std::find(kMembers.begin(), kMembers.end(), name) != kMembers.end();
        // Nine digits at most keep std::stoi below from throwing: 999999999 fits a 32-bit int,
        // while 9999999999 would not. A minus sign is no digit, so negative values fail here too.
        const bool digits = !value.empty() && value.size() <= 9 &&
                            std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c); });
        if (!known || !digits) {
            error = "--progress takes NAME=N items (N from 0) of money, earningLevel, StackLevel, attackLevel, "
                    "defenceLevel; not '" + item + "'";
            return false;
        }
        members[name] = std::stoi(value);
    }
    if (!saves.write(SaveManager::kSaveName, members)) {
        error = "--progress: the save store cannot be written";
        return false;
    }
    return true;
}

// The scene trace file of a host, opened once and shared by the world's trace output.
bool traceToFile(eng::World& world, const std::string& file, std::string& error) {
    // std::function needs a callable it can copy, and a stream cannot be copied, so the lambda
    // holds it through a shared_ptr. The file closes when the last copy of the lambda goes.
    auto out = std::make_shared<std::ofstream>(file, std::ios::binary | std::ios::trunc);
    if (!*out) {
        error = "cannot write trace file " + file;
        return false;
    }
    world.setTraceOutput([out](const nlohmann::json& record) { *out << eng::traceLine(record) << '\n'; });
    return true;
}

}  // namespace

bool GameSession::open(const SessionOptions& options, const HostSetup& host, std::string& error) {
    options_ = options;
    hostLanguage_ = host.systemLanguage;
    eng::WorldConfig config;
    config.contentDir = HostFolders::contentDir(options.contentDir);
    if (!options.dataDir.empty()) {
        config.dataDir = options.dataDir;
    } else if (host.keepsProgress) {
        config.dataDir = HostFolders::playerDataDir();
    } else {
        if (!freshData_.make(host.platform, error)) return false;
        config.dataDir = freshData_.path();
    }
    config.seed = options.seed;
    config.screenWidth = host.screenWidth;
    config.screenHeight = host.screenHeight;
    config.platform = host.platform;
    // HostFolders::contentDir() returns a given path without looking at it, so a mistyped one is
    // caught here, before a world is built on it.
    if (!HostFolders::isDir(config.contentDir)) {
        error = "content folder not found: " + config.contentDir;
        return false;
    }
    HostFolders::makeDirs(config.dataDir);

    scripted_ = !options.inputFile.empty();
    if (scripted_ && options.bot) {
        error = "--bot and --input cannot both play";
        return false;
    }
    if (scripted_ && !script_.load(options.inputFile, error)) return false;
    if (options.bot) autopilot_ = std::make_unique<Autopilot>(options.botSkill, options.seed);

    world_ = std::make_unique<eng::World>(config);
    eng::World& world = *world_;
    world.input().setScreenSize(host.screenWidth, host.screenHeight);
    // A host's own trace sink wins: the --trace file is then not even opened.
    if (host.trace) {
        world.setTraceOutput(host.trace);
    } else if (!options.traceFile.empty() && !traceToFile(world, options.traceFile, error)) {
        return false;
    }
    // The callbacks outlive this call. Capturing the reference `world` binds to the World itself,
    // which world_ keeps alive, not to the local name; `this` ties them to this session object, so
    // it must stay where it is in memory. recorder_ is tested at each event because recording
    // starts only after open().
    script_.onClick = [this, &world](const std::string& name) {
        if (recorder_) recorder_->scripted(world, stepping_, "click", name);
        eng::UISystem::of(world).click(name);
    };
    script_.onAd = [this, &world](const std::string& result) {
        if (recorder_) recorder_->scripted(world, stepping_, "ad", result);
        AdMediation::simulatedResult(result);
    };
    AdMediation::setPresenterFactory(world, host.adPresenter);
    PublisherRun::of(world).hostChoices.transport = host.transport;
    return applyGameOptions(error);
}

bool GameSession::applyGameOptions(std::string& error) {
    if (options_.level < 0) {
        error = "--level must be 1 or more";
        return false;
    }
    LaunchOptions& launch = LaunchOptions::of(*world_);
    launch.level = options_.level;
    launch.levelTemplate = options_.templateFile;
    launch.systemLanguage = options_.language.empty() ? hostLanguage_ : options_.language;
    if (!options_.remoteFile.empty() && !RemoteConfig::setOverrideFile(*world_, options_.remoteFile, error))
        return false;
    // Progress goes into the store before any scene is loaded, since loadFirstScene() is a
    // separate, later call.
    if (!options_.progress.empty() && !writeProgress(*world_, options_.progress, error)) return false;
    if (!AdMediation::setAvailability(*world_, options_.ads)) {
        error = "--ads must be ready or never";
        return false;
    }
    return true;
}

bool GameSession::loadFirstScene(std::string& error) {
    eng::World& world = *world_;
    std::string scene = options_.scene;
    if (scene.empty()) scene = world.assets().exists("Scenes/Boot") ? "Boot" : "Demo";
    // The length test keeps size() - 5 from wrapping around on short names. A name ending in
    // ".json" that is no existing file falls through and is tried as a scene name.
    if (scene.size() > 5 && scene.substr(scene.size() - 5) == ".json" && HostFolders::isFile(scene)) {
        world.emitTrace("scene", {{"name", scene}});
        return eng::SceneLoader::loadSceneFile(world, scene, error);
    }
    if (!world.loadSceneNow(scene)) {
        error = "scene '" + scene + "' cannot be loaded";
        return false;
    }
    return true;
}

void GameSession::step(float dt) {
    eng::World& world = *world_;
    // Set before the script is fed, because its click and ad callbacks take no time step and read
    // it from here to stamp their records.
    stepping_ = dt;
    if (scripted_) script_.feed(world, world.clock() + dt);
    if (autopilot_) autopilot_->feed(world);
    // Comes after the script and autopilot, so that their touches are in the input it reads, and
    // before world.step(), because it stamps events with clock() + dt for the frame still to run.
    if (recorder_) recorder_->frame(world, dt);
    if (eng::UISystem* ui = world.findSystem<eng::UISystem>()) ui->processTouches();
    world.step(dt);
}

void GameSession::startRecording() {
    recorder_ = std::make_unique<RunRecorder>();
    eng::World& world = *world_;
    recorder_->begin(options_, world.config().platform, world.config().dataDir, world.input().screenWidth(),
                     world.input().screenHeight());
}

bool GameSession::writeRecord(const std::string& file, std::string& error) const {
    if (!recorder_) {
        error = "this run is not recorded";
        return false;
    }
    return recorder_->record().write(file, error);
}

void GameSession::setHidden(bool hidden) {
    // A repeated call changes nothing, so a host may report focus loss and minimising both. Before
    // open() the call is dropped without updating hidden_, so the same state reported later still
    // takes effect.
    if (hidden == hidden_ || !world_) return;
    hidden_ = hidden;
    eng::AudioSystem::of(*world_).setPaused(hidden);
}

void GameSession::writeStores() {
    if (!world_) return;
    // The managers are reached through their instance pointers, which may be null, for example
    // before a scene has created them; each is then skipped.
    if (SaveManager* save = SaveManager::instance.get()) save->SaveManagerSave();
    ProgressStores::of(*world_).prefs().save();
    // Analytics records still waiting for their periodic sync would be lost with the process.
    if (VantorCore* analytics = VantorCore::instance.get()) analytics->syncQueues();
}

// "crowd", "money" and "bot" appear only when their source exists, so a reader of the summary must
// treat them as optional.
nlohmann::json GameSession::endSummary(long frames) const {
    const eng::World& world = *world_;
    nlohmann::json summary = {{"frames", frames}, {"scene", world.sceneName()}, {"entities", world.entities().size()}};
    // The crowd's size lets a run be checked against the track it played.
    if (StackingManager* roster = StackingManager::instance.get())
        summary["crowd"] = static_cast<int>(roster->myStackList.size());
    // The saved money shows what the run earned.
    if (const SaveManager* save = SaveManager::instance.get()) summary["money"] = save->money;
    if (autopilot_) {
        const Autopilot::Outcome& o = autopilot_->outcome();
        summary["bot"] = {{"level", o.level},         {"result", o.result},           {"seconds", o.seconds},
                          {"crowd", o.crowd},         {"crowdPeak", o.crowdPeak},     {"moneyEarned", o.moneyEarned}};
    }
    return summary;
}
