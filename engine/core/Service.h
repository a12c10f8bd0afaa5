#pragma once
#include <map>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/WorldSystem.h"

namespace eng {

class World;

// The managers of one world, one per class: the first live one that registered is the one game code
// reaches. A destroyed manager reads as absent, so the next one created may take its place.
class ServiceRegistry : public WorldSystem {
public:
    static ServiceRegistry& of(World& world);

    // The registered live component of `type`, or null.
    Component* find(std::type_index type) const;
    // Registers `component` unless another live one of `type` is registered; true when `component`
    // is the registered one afterwards.
    bool claim(std::type_index type, Component& component);
    // `component` leaves, if it is the registered one.
    void release(std::type_index type, const Component& component);

private:
    const ObjectId* entryFor(std::type_index type) const;

    std::map<std::type_index, ObjectId> services_;
    // Earlier look-ups, by the address of the type's name and in address order, with where the map
    // keeps that type's entry (null: none). Comparing addresses is cheaper than comparing names;
    // emptied whenever the map changes.
    mutable std::vector<std::pair<const char*, const ObjectId*>> seen_;
};

// The registered T of the world game code runs in (World::current()). Reads like a handle:
// `if (StackingManager::instance) StackingManager::instance->CheckList();`
template <class T>
class Service {
public:
    T* get() const;
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* other) const { return get() == other; }

    // For the manager's Awake: registers `self` with its own world unless a live T is registered
    // there; true when `self` is the registered one.
    bool claim(T& self) const;
    // For the manager's OnDestroy: `self` leaves its world's registry if it is the registered one.
    void release(T& self) const;
};

// Type-erased halves of Service<T>, so this header needs no World.
Component* findCurrentService(std::type_index type);
bool claimService(std::type_index type, Component& component);
void releaseService(std::type_index type, const Component& component);

template <class T>
T* Service<T>::get() const {
    // Only a T is ever registered under typeid(T).
    return static_cast<T*>(findCurrentService(typeid(T)));
}

template <class T>
bool Service<T>::claim(T& self) const {
    return claimService(typeid(T), self);
}

template <class T>
void Service<T>::release(T& self) const {
    releaseService(typeid(T), self);
}

}  // namespace eng
