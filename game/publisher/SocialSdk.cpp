/*
 * Keeps an initialised flag on the current run and traces each call, with the outcome of Init
 * chosen by the host. The flag changes in the later-frame task, so after a first Init returns,
 * IsInitialized still gives false.
 */
#include "game/publisher/SocialSdk.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/publisher/PublisherRun.h"

bool SocialSdk::IsInitialized() {
    const bool initialized = PublisherRun::current().socialSdkInitialized;
    eng::trace("social", {{"op", "isInitialized"}, {"result", initialized}});
    return initialized;
}

void SocialSdk::Init(std::function<void()> onInitComplete) {
    eng::trace("social", {{"op", "init"}});
    PublisherRun& run = PublisherRun::current();
    const bool succeeds = !run.hostChoices.socialInitFails;
    run.runOnLaterFrame([&run, succeeds, done = std::move(onInitComplete)] {
        // A failed attempt does not reset the flag, so an earlier success remains in force.
        if (succeeds) run.socialSdkInitialized = true;
        eng::trace("social", {{"op", "initComplete"}, {"initialized", run.socialSdkInitialized}});
        if (done) done();
    });
}

void SocialSdk::ActivateApp() {
    const bool initialized = PublisherRun::current().socialSdkInitialized;
    eng::trace("social", {{"op", "activateApp"}, {"initialized", initialized}});
}
