/*
 * Calls subscribed handlers when an event is raised, with the lists stored on the current run and
 * not in the event. The event's address is the key, so each operation looks its list up anew and
 * has no effect without a world. Handlers of destroyed owners are skipped by alive at once and
 * erased by prune at the next add or raise.
 */
#include "game/publisher/ServiceEvent.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/publisher/PublisherRun.h"

namespace {
void prune(std::vector<ServiceEvent::Subscription>& list) {
    // bound separates a handler that never had an owner from one whose owner is gone; both have a
    // null owner.
    std::erase_if(list, [](const ServiceEvent::Subscription& s) { return s.bound && !s.owner.get(); });
}
}  // namespace

ServiceEvent::Subscribers* ServiceEvent::subscribers() const {
    eng::World* world = eng::World::current();
    return world ? &PublisherRun::of(*world).serviceEvents[this] : nullptr;
}

int ServiceEvent::subscribe(Handler handler) { return add(false, nullptr, std::move(handler)); }

int ServiceEvent::subscribe(const eng::Component& owner, Handler handler) {
    return add(true, eng::Ref<eng::Component>(const_cast<eng::Component*>(&owner)), std::move(handler));
}

int ServiceEvent::add(bool bound, eng::Ref<eng::Component> owner, Handler handler) {
    Subscribers* s = subscribers();
    if (!s) {
        eng::log("service event: a handler subscribed outside any app run is dropped");
        // Real ids start at 1, so 0 matches no subscription if it is passed to unsubscribe.
        return 0;
    }
    prune(s->list);
    const int id = s->nextId++;
    s->list.push_back(Subscription{id, bound, std::move(owner), std::move(handler)});
    return id;
}

void ServiceEvent::unsubscribe(int id) {
    if (Subscribers* s = subscribers()) std::erase_if(s->list, [id](const Subscription& sub) { return sub.id == id; });
}

void ServiceEvent::raise() {
    Subscribers* s = subscribers();
    if (!s) return;
    prune(s->list);
    // Handlers may subscribe or unsubscribe while running, which would invalidate iteration over
    // the live list. If the first handler removes the second, the copy still has it, but the
    // lookup below no longer finds it.
    const std::vector<Subscription> current = s->list;
    for (const Subscription& sub : current) {
        // A handler may unsubscribe a later one or destroy its owner: check again before each call.
        const bool stillSubscribed = std::any_of(s->list.begin(), s->list.end(),
                                                 [&](const Subscription& other) { return other.id == sub.id; });
        if (stillSubscribed && alive(sub) && sub.handler) sub.handler();
    }
}

std::size_t ServiceEvent::subscriberCount() const {
    const Subscribers* s = subscribers();
    return s ? static_cast<std::size_t>(std::count_if(s->list.begin(), s->list.end(), alive)) : 0;
}

void ServiceEvent::clear() {
    // nextId is kept, so an id from before the clear cannot match a newer handler.
    if (Subscribers* s = subscribers()) s->list.clear();
}

bool ServiceEvent::alive(const Subscription& s) { return !s.bound || s.owner.get() != nullptr; }
