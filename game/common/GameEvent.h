#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

// A moment of play that components join in on. Each handler belongs to a component and is dropped
// once that component is destroyed; handlers run in the order they subscribed, and handlers added
// while the event is raised wait for the next raise.
template <class... Args>
class GameEvent {
public:
    using Handler = std::function<void(Args...)>;

    void subscribe(const eng::Component& owner, Handler handler) {
        prune();
        subscriptions_.push_back({eng::Ref<eng::Component>(const_cast<eng::Component*>(&owner)), std::move(handler)});
    }

    void raise(Args... args) {
        prune();
        const std::vector<Subscription> current = subscriptions_;
        // A handler may destroy a later subscriber: each owner is checked again before its call.
        for (const Subscription& s : current)
            if (s.owner && s.handler) s.handler(args...);
    }

    size_t subscriberCount() const {
        size_t live = 0;
        for (const Subscription& s : subscriptions_) live += s.owner ? 1 : 0;
        return live;
    }

private:
    struct Subscription {
        eng::Ref<eng::Component> owner;
        Handler handler;
    };
    void prune() {
        std::erase_if(subscriptions_, [](const Subscription& s) { return !s.owner; });
    }

    std::vector<Subscription> subscriptions_;
};
