#include "game/publisher/ServiceEvent.h"

#include <algorithm>

#include "engine/core/Component.h"

int ServiceEvent::subscribe(Handler handler) {
    prune();
    const int id = nextId_++;
    subscriptions_.push_back(Subscription{id, false, nullptr, std::move(handler)});
    return id;
}

int ServiceEvent::subscribe(const eng::Component& owner, Handler handler) {
    prune();
    const int id = nextId_++;
    subscriptions_.push_back(
        Subscription{id, true, eng::Ref<eng::Component>(const_cast<eng::Component*>(&owner)), std::move(handler)});
    return id;
}

void ServiceEvent::unsubscribe(int id) {
    std::erase_if(subscriptions_, [id](const Subscription& s) { return s.id == id; });
}

void ServiceEvent::raise() {
    prune();
    const std::vector<Subscription> current = subscriptions_;
    for (const Subscription& s : current) {
        // A handler may unsubscribe a later one or destroy its owner: check again before each call.
        const bool stillSubscribed = std::any_of(subscriptions_.begin(), subscriptions_.end(),
                                                 [&](const Subscription& other) { return other.id == s.id; });
        if (stillSubscribed && alive(s) && s.handler) s.handler();
    }
}

std::size_t ServiceEvent::subscriberCount() const {
    return static_cast<std::size_t>(
        std::count_if(subscriptions_.begin(), subscriptions_.end(), [this](const Subscription& s) { return alive(s); }));
}

void ServiceEvent::clear() { subscriptions_.clear(); }

bool ServiceEvent::alive(const Subscription& s) const { return !s.bound || s.owner.get() != nullptr; }

void ServiceEvent::prune() {
    std::erase_if(subscriptions_, [this](const Subscription& s) { return !alive(s); });
}
