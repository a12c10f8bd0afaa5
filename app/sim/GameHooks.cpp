/*
 * Copies the simulator's options into the world's services, stopping at the first one refused, and
 * installs two callbacks for later in the run: scripted advertisement results go to the mediation,
 * and the end summary gains the crowd's size.
 */
#include "app/sim/GameHooks.h"

#include "engine/core/World.h"
#include "engine/host/InputScript.h"
#include "game/crowd/StackingManager.h"
#include "game/flow/LaunchOptions.h"
#include "game/publisher/AdMediation.h"
#include "game/publisher/RemoteConfig.h"

bool configureGame(const SimOptions& options, eng::World& world, eng::InputScript& script, GameHooks& hooks,
                   std::string& error) {
    if (options.level < 0) {
        error = "--level must be 1 or more";
        return false;
    }
    LaunchOptions& launch = LaunchOptions::of(world);
    launch.level = options.level;
    launch.levelTemplate = options.templateFile;
    // An empty name skips the call. On failure the message comes from setOverrideFile, which is
    // handed `error`.
    if (!options.remoteFile.empty() && !RemoteConfig::setOverrideFile(world, options.remoteFile, error)) return false;
    if (!AdMediation::setAvailability(world, options.ads)) {
        error = "--ads must be ready or never";
        return false;
    }
    script.onAd = [](const std::string& result) { AdMediation::simulatedResult(result); };
    // The end record carries the crowd's size, so a run can be checked against the track it played.
    hooks.summarize = [](eng::World&, nlohmann::json& summary) {
        // Without a roster the key is left out, which a reader can tell from a crowd of 0.
        if (StackingManager* roster = StackingManager::instance.get())
            summary["crowd"] = static_cast<int>(roster->myStackList.size());
    };
    return true;
}
