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
// level-scene listener never outlives its scene. The event is declared once for the program, but its
// handlers belong to the current world: a second app run (another world) starts with none, and outside
// any world the event has no handlers and raising it does nothing.
class ServiceEvent {
public:
    using Handler = std::function<void()>;
    struct Subscription {
        int id = 0;
        bool bound = false;
        eng::Ref<eng::Component> owner;
        Handler handler;
    };
    // The handlers of one event in one world.
    struct Subscribers {
        std::vector<Subscription> list;
        int nextId = 1;
    };

    // Adds a handler until unsubscribe; returns its id.
    int subscribe(Handler handler);
    // Adds a handler that runs only while `owner` is alive; dropped after the owner is destroyed.
    int subscribe(const eng::Component& owner, Handler handler);
    void unsubscribe(int id);
    // Calls every live handler in subscription order (handlers added while raising wait for the next raise).
    void raise();
    // Live handlers.
    std::size_t subscriberCount() const;
    // Forgets every handler of the current world.
    void clear();

private:
    static bool alive(const Subscription& s);
    // This event's handlers in the current world; null outside any world.
    Subscribers* subscribers() const;
    int add(bool bound, eng::Ref<eng::Component> owner, Handler handler);
};
