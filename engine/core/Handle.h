#pragma once
#include <cstdint>
#include <functional>
#include <type_traits>

namespace eng {

class Entity;
class Component;

// Slot index plus generation: a stale id never resolves to a newer object that reused the slot.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 means "no object"
    bool valid() const { return generation != 0; }
    bool operator==(const ObjectId&) const = default;
};

// Resolvers live in World.cpp; they return null for destroyed objects or when no world exists.
Entity* resolveEntity(ObjectId id);
Component* resolveComponent(ObjectId id);
ObjectId idOf(const Entity* e);
ObjectId idOf(const Component* c);

// Weak handle to an entity or a component: reads null once the object is destroyed.
// Keep these (never raw pointers) in members that outlive a frame.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : id_(object ? idOf(object) : ObjectId{}) {}

    T* get() const {
        if (!id_.valid()) return nullptr;
        if constexpr (std::is_same_v<T, Entity>) {
            return resolveEntity(id_);
        } else {
            // The id names exactly the object this handle was made from (generations never
            // repeat), so it is a T whenever it resolves at all.
            return static_cast<T*>(resolveComponent(id_));
        }
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    bool operator==(const T* o) const { return get() == o; }
    ObjectId id() const { return id_; }
    void reset() { id_ = {}; }

private:
    ObjectId id_;
};

using EntityRef = Ref<Entity>;

}  // namespace eng
