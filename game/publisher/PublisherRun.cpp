/*
 * Builds the settings, device fields and remote configuration when first asked for and keeps them
 * as long as the run, and holds callbacks back until a later frame. remoteConfig() pulls in
 * settings() by itself, so callers need no set order. Both run methods fill later_, which
 * afterUpdate drains after the transport has delivered its answers.
 */
#include "game/publisher/PublisherRun.h"

#include <algorithm>

#include "engine/core/World.h"
#include "game/publisher/HttpTransport.h"
#include "game/publisher/NoneTransport.h"
#include "game/publisher/RemoteConfig.h"

PublisherRun::PublisherRun() = default;
// Defined here, where RemoteConfig is a complete type, which its unique_ptr needs for deletion.
PublisherRun::~PublisherRun() = default;

PublisherRun& PublisherRun::current() { return of(eng::world()); }

PublisherRun& PublisherRun::of(eng::World& world) { return world.system<PublisherRun>(); }

const PublisherSettings& PublisherRun::settings() {
    if (!settings_) settings_ = std::make_unique<PublisherSettings>(PublisherSettings::load(world().config().dataDir));
    return *settings_;
}

const DeviceInfo& PublisherRun::device() {
    if (!device_) device_ = std::make_unique<DeviceInfo>(DeviceInfo::forWorld(world()));
    return *device_;
}

RemoteConfig& PublisherRun::remoteConfig() {
    if (!remoteConfig_) remoteConfig_ = std::make_unique<RemoteConfig>(RemoteConfig::forRun(world(), settings()));
    return *remoteConfig_;
}

std::shared_ptr<HttpTransport> PublisherRun::transport() {
    // Looked up on each call, so a transport the host installs after an earlier call still takes
    // effect.
    if (hostChoices.transport) return hostChoices.transport;
    if (!noTransport_) noTransport_ = std::make_shared<NoneTransport>();
    return noTransport_;
}

void PublisherRun::runOnLaterFrame(std::function<void()> callback) {
    if (callback) later_.push_back(Later{world().frame(), 0.0f, std::move(callback)});
}

void PublisherRun::runAfterSeconds(float seconds, std::function<void()> callback) {
    if (callback) later_.push_back(Later{world().frame(), std::max(0.0f, seconds), std::move(callback)});
}

void PublisherRun::afterUpdate(float dt) {
    (void)dt;
    // Answers a native transport received on its own thread reach the services here, between frames.
    transport()->deliverFinished();
    const int64_t now = world().frame();
    const float elapsed = world().time().unscaledDeltaTime;
    // Due callbacks are moved out first: one that queues another would grow later_ and invalidate
    // the iterator.
    std::vector<Later> due;
    for (auto it = later_.begin(); it != later_.end();) {
        // The queuing frame's own time does not count. With 0.5 seconds queued in frame 10 and
        // frames of 0.2, the rest is 0.3, 0.1, then below zero, so it runs in frame 13.
        if (it->queuedFrame < now) it->secondsLeft -= elapsed;
        if (it->queuedFrame < now && it->secondsLeft <= 0.0f) {
            due.push_back(std::move(*it));
            it = later_.erase(it);
        } else {
            ++it;
        }
    }
    // Callbacks may queue more; those wait for a later frame.
    for (auto& entry : due) entry.callback();
}
