#pragma once
#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/Handle.h"

namespace eng {
class Component;
}

// A no-argument event raised by a service (the mediation service has initialised, an interstitial
// closed). Handlers bound to a component stop receiving it once that component is destroyed, so a
// level-scene listener never outlives its scene.
class ServiceEvent {
public:
    using Handler = std::function<void()>;

    // Adds a handler until unsubscribe; returns its id.
    int subscribe(Handler handler);
    // Adds a handler that runs only while `owner` is alive; dropped after the owner is destroyed.
    int subscribe(const eng::Component& owner, Handler handler);
    void unsubscribe(int id);
    // Calls every live handler in subscription order (handlers added while raising wait for the next raise).
    void raise();
    // Live handlers.
    std::size_t subscriberCount() const;
    // Forgets every handler (tests, a fresh app run in the same process).
    void clear();

private:
    struct Subscription {
        int id = 0;
        bool bound = false;
        eng::Ref<eng::Component> owner;
        Handler handler;
    };
    bool alive(const Subscription& s) const;
    void prune();

    std::vector<Subscription> subscriptions_;
    int nextId_ = 1;
};
