#include "engine/core/Service.h"

#include "engine/core/World.h"

namespace eng {

ServiceRegistry& ServiceRegistry::of(World& world) { return world.system<ServiceRegistry>(); }

Component* ServiceRegistry::find(std::type_index type) const {
    const auto it = services_.find(type);
    return it == services_.end() ? nullptr : world().componentAt(it->second);
}

bool ServiceRegistry::claim(std::type_index type, Component& component) {
    if (Component* registered = find(type)) return registered == &component;
    services_[type] = component.id();
    return true;
}

void ServiceRegistry::release(std::type_index type, const Component& component) {
    const auto it = services_.find(type);
    if (it != services_.end() && it->second == component.id()) services_.erase(it);
}

Component* findCurrentService(std::type_index type) {
    World* world = World::current();
    if (!world) return nullptr;
    const ServiceRegistry* registry = world->findSystem<ServiceRegistry>();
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
