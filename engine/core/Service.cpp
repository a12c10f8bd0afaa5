/*
 * Keeps one component per type for a world, stored as an object id that is resolved on every
 * look-up. The free functions behind Service<T> pick the world: look-ups use the current one,
 * claim and release the component's own. Look-ups are remembered in a sorted list of pointers into
 * the map, so that list is emptied whenever an entry is set or erased.
 */
#include "engine/core/Service.h"

#include <algorithm>
#include <functional>

#include "engine/core/World.h"

namespace eng {

ServiceRegistry& ServiceRegistry::of(World& world) { return world.system<ServiceRegistry>(); }

const ObjectId* ServiceRegistry::entryFor(std::type_index type) const {
    const char* key = type.name();
    const auto before = [](const std::pair<const char*, const ObjectId*>& e, const char* k) {
        // std::less gives a total order even for pointers into unrelated objects, which the plain
        // operator does not promise.
        return std::less<const char*>()(e.first, k);
    };
    const auto at = std::lower_bound(seen_.begin(), seen_.end(), key, before);
    if (at != seen_.end() && at->first == key) return at->second;
    const auto it = services_.find(type);
    const ObjectId* entry = it == services_.end() ? nullptr : &it->second;
    seen_.insert(at, {key, entry});
    return entry;
}

Component* ServiceRegistry::find(std::type_index type) const {
    const ObjectId* entry = entryFor(type);
    return entry ? world().componentAt(*entry) : nullptr;
}

bool ServiceRegistry::claim(std::type_index type, Component& component) {
    // An entry whose component is gone makes find return null, so the claim goes on and overwrites
    // it.
    if (Component* registered = find(type)) return registered == &component;
    services_[type] = component.id();
    seen_.clear();
    return true;
}

void ServiceRegistry::release(std::type_index type, const Component& component) {
    const auto it = services_.find(type);
    if (it != services_.end() && it->second == component.id()) {
        services_.erase(it);
        seen_.clear();
    }
}

Component* findCurrentService(std::type_index type) {
    World* world = World::current();
    if (!world) return nullptr;
    const ServiceRegistry* registry = world->serviceRegistry();
    return registry ? registry->find(type) : nullptr;
}

bool claimService(std::type_index type, Component& component) {
    return ServiceRegistry::of(component.world()).claim(type, component);
}

void releaseService(std::type_index type, const Component& component) {
    // A world being torn down may have dropped its systems already; nothing is left to leave then.
    if (ServiceRegistry* registry = component.world().findSystem<ServiceRegistry>()) registry->release(type, component);
}

}  // namespace eng
