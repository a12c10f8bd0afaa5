#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/WorldSystem.h"
#include "game/publisher/DeviceInfo.h"
#include "game/publisher/PublisherHostChoices.h"
#include "game/publisher/PublisherSettings.h"
#include "game/publisher/ServiceEvent.h"

class AdMediation;
class HttpTransport;
class RemoteConfig;

// What the publisher services keep for one app run (one World): the settings, the device fields, the
// remote configuration, the social network state, and the completions that must reach the game on a
// later frame from the world's loop. Made on first use; gone with the World.
class PublisherRun : public eng::WorldSystem {
public:
    PublisherRun();
    ~PublisherRun() override;

    // The run of the world game code runs in.
    static PublisherRun& current();
    static PublisherRun& of(eng::World& world);

    const PublisherSettings& settings();
    const DeviceInfo& device();
    RemoteConfig& remoteConfig();
    // The host's transport, or one that sends nothing when the host chose none.
    std::shared_ptr<HttpTransport> transport();

    // Runs `callback` on the main thread on a later frame than this one, after that frame's updates.
    void runOnLaterFrame(std::function<void()> callback);
    // Runs `callback` on the main thread after `seconds` of real (unscaled) time, after that frame's updates.
    void runAfterSeconds(float seconds, std::function<void()> callback);
    size_t pendingCallbacks() const { return later_.size(); }

    bool socialSdkInitialized = false;
    // The handlers of each service event in this run.
    std::map<const ServiceEvent*, ServiceEvent::Subscribers> serviceEvents;
    // The mediation service started in this run, which scripted advertisement results reach; it
    // expires with the service.
    std::weak_ptr<AdMediation*> activeMediation;
    // Set by the host before the first scene loads.
    PublisherHostChoices hostChoices;

    void afterUpdate(float dt) override;

private:
    struct Later {
        int64_t queuedFrame;
        float secondsLeft;  // 0: on the next frame
        std::function<void()> callback;
    };
    std::unique_ptr<PublisherSettings> settings_;
    std::unique_ptr<DeviceInfo> device_;
    std::unique_ptr<RemoteConfig> remoteConfig_;
    std::shared_ptr<HttpTransport> noTransport_;
    std::vector<Later> later_;
};
