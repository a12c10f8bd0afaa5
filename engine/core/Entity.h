#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace eng {

class World;
class Component;

// The component as a T, or null. A final class is told by its exact type, which costs a small
// fraction of a cast that fails (most searches pass many components of other types).
template <class T, class C>
T* componentAs(C* c) {
    if constexpr (std::is_final_v<T>) {
        return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}

// A scene object: name, tag, active flag, transform and components. Owned by the World;
// keep an EntityRef, not an Entity*, across frames.
class Entity {
public:
    Entity(World& world, ObjectId id, std::string name);
    ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    ObjectId id() const { return id_; }
    World& world() const { return *world_; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(const std::string& t) const { return tag_ == t; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activation runs OnEnable/OnDisable of the affected components at once; deactivation stops
    // the routines owned by components of the affected entities.
    void setActive(bool active);

    // Marked entities survive scene loads (only roots are honoured).
    void dontDestroyOnLoad();
    bool persistent() const { return persistent_; }
    bool pendingDestroy() const { return pendingDestroy_; }

    // Adds a component; Awake and OnEnable run at once when the entity is active.
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c), true);
        return raw;
    }
    // Adds a component without running its callbacks yet (scene loading binds fields first).
    Component* attach(std::unique_ptr<Component> c, bool activateNow);

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_) {
            if (auto* t = componentAs<T>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = componentAs<T>(c.get())) out.push_back(t);
        }
        return out;
    }
    // Searches this entity and its descendants, depth first; inactive ones only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (const auto& ch : transform_.children()) {
            if (Entity* e = ch.get())
                if (T* t = e->getComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_) {
            if (auto* t = componentAs<T>(c.get())) out.push_back(t);
        }
        for (const auto& ch : transform_.children()) {
            if (Entity* e = ch.get()) e->getComponentsInChildren<T>(out, includeInactive);
        }
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        getComponentsInChildren<T>(out, includeInactive);
        return out;
    }
    // Searches this entity and its ancestors.
    template <class T>
    T* getComponentInParent() const {
        for (const Entity* e = this; e;) {
            if (T* t = e->getComponent<T>()) return t;
            Transform* p = e->transform_.parent();
            e = p ? &p->entity() : nullptr;
        }
        return nullptr;
    }
    Component* getComponentByTypeName(const std::string& typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    void hierarchyChanged();
    void refreshActive(bool parentActive);

    // What the per-frame passes read comes first: the flags and the transform's hot part, which a
    // walk over many entities then finds in the entity's first two cache lines.
    World* world_;
    ObjectId id_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool pendingDestroy_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::string name_;
    std::string tag_ = "Untagged";
};

}  // namespace eng
