/*
 * Builds the transport from the world's publisher settings, then hands the world a share of it;
 * finish() only forwards to that transport.
 */
#include "app/desktop/net/DesktopNetwork.h"

#include "engine/core/World.h"
#include "game/publisher/PublisherRun.h"

DesktopNetwork::DesktopNetwork(eng::World& world)
    : transport_(std::make_shared<CurlTransport>(CurlTransport::optionsFrom(PublisherRun::of(world).settings()))) {
    PublisherRun::of(world).hostChoices.transport = transport_;
}

DesktopNetwork::~DesktopNetwork() = default;

void DesktopNetwork::finish(double seconds) { transport_->finish(seconds); }
