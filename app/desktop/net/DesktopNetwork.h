#pragma once
#include <memory>

#include "app/desktop/net/CurlTransport.h"

namespace eng {
class World;
}

// The network of one desktop session: a CurlTransport set up from the install's publisher settings
// (certificate authorities, timeout), chosen as the world's transport. Made before the first scene
// loads, so that the analytics core and the remote configuration fetch use it.
class DesktopNetwork {
public:
    explicit DesktopNetwork(eng::World& world);
    // The worker stops once neither this nor the world holds the transport any more.
    ~DesktopNetwork();
    DesktopNetwork(const DesktopNetwork&) = delete;
    DesktopNetwork& operator=(const DesktopNetwork&) = delete;

    // At a clean exit, while the world still runs: waits up to `seconds` for the answers of requests under
    // way and hands them to the services, so batches the server took leave their queue.
    void finish(double seconds);

    CurlTransport& transport() { return *transport_; }

private:
    std::shared_ptr<CurlTransport> transport_;
};
