/*
 * Attaches components and keeps the cached activeInHierarchy_ flag in step with the tree.
 * setActive and hierarchyChanged both look up the parent's state (a root counts as having an
 * active parent) and pass it to refreshActive, which informs the World for this entity's
 * components before it descends to the children.
 */
#include "engine/core/Entity.h"

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace eng {

Entity::Entity(World& world, ObjectId id, std::string name)
    : world_(&world), id_(id), transform_(*this), name_(std::move(name)) {}

Entity::~Entity() = default;

Component* Entity::attach(std::unique_ptr<Component> c, bool activateNow) {
    Component* raw = c.get();
    // Owner, type and id are set before activation, because callbacks run from there may already
    // use them.
    raw->entity_ = this;
    if (!raw->type_) raw->type_ = TypeRegistry::instance().find(std::type_index(typeid(*raw)));
    raw->id_ = world_->registerComponent(*raw);
    components_.push_back(std::move(c));
    if (activateNow) world_->activateComponent(*raw);
    return raw;
}

Component* Entity::getComponentByTypeName(const std::string& typeName) const {
    for (const auto& c : components_) {
        if (c->typeName() == typeName) return c.get();
    }
    return nullptr;
}

void Entity::dontDestroyOnLoad() {
    // The mark goes on the topmost ancestor, whichever entity of the tree was asked.
    Entity* root = this;
    while (Transform* p = root->transform_.parent()) root = &p->entity();
    root->persistent_ = true;
}

void Entity::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* p = transform_.parent();
    refreshActive(p ? p->entity().activeInHierarchy() : true);
}

void Entity::hierarchyChanged() {
    Transform* p = transform_.parent();
    refreshActive(p ? p->entity().activeInHierarchy() : true);
}

void Entity::refreshActive(bool parentActive) {
    bool now = activeSelf_ && parentActive;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        // Indexed, with the size read again each turn: a callback may add a component, and growing
        // the vector would invalidate iterators.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (now) {
                world_->activateComponent(c);
            } else {
                // Bumped here and not in Component::setEnabled, so disabling just the component
                // leaves its routines running.
                c.routineEpoch_++;
                world_->deactivateComponent(c);
            }
        }
    }
    for (const auto& ch : transform_.children()) {
        if (Entity* e = ch.get()) e->refreshActive(activeInHierarchy_);
    }
}

}  // namespace eng
