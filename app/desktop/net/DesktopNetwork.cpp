#include "app/desktop/net/DesktopNetwork.h"

#include "engine/core/World.h"
#include "game/publisher/PublisherRun.h"

DesktopNetwork::DesktopNetwork(eng::World& world)
    : transport_(std::make_shared<CurlTransport>(CurlTransport::optionsFrom(PublisherRun::of(world).settings()))) {
    HttpTransport::install(transport_);
}

DesktopNetwork::~DesktopNetwork() {
    if (HttpTransport::installed() == transport_) HttpTransport::install(nullptr);
}

void DesktopNetwork::finish(double seconds) { transport_->finish(seconds); }
