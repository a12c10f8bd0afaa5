#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace eng {

class World;
class Collider;
class Collider2D;
struct Collision;
struct TypeInfo;
// The binding builder a component class lists its fields and operations to in its `Describe`
// (engine/core/TypeRegistry.h, included by the class's .cpp file).
template <class T>
class TypeBuilder;

// Behaviour attached to an entity. The World calls the virtuals in the order written down in
// engine/core/World.h ("Frame order"). Disabled components, and components of inactive
// entities, get no per-frame calls.
class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    ObjectId id() const { return id_; }
    Entity& entity() const { return *entity_; }
    Transform& transform() const { return entity_->transform(); }
    World& world() const { return entity_->world(); }
    const std::string& name() const { return entity_->name(); }
    const std::string& tag() const { return entity_->tag(); }
    bool compareTag(const std::string& t) const { return entity_->compareTag(t); }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const { return enabled_ && entity_->activeInHierarchy(); }
    // Registered type name ("" for types that were never registered).
    const std::string& typeName() const;
    const TypeInfo* typeInfo() const { return type_; }

    template <class T>
    T* getComponent() const { return entity_->getComponent<T>(); }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        return entity_->getComponentInChildren<T>(includeInactive);
    }
    template <class T>
    T* getComponentInParent() const { return entity_->getComponentInParent<T>(); }

    // Lifecycle.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDestroy() {}
    // Physics events; `other` is the collider on the other side.
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void OnTriggerEnter2D(Collider2D& other) { (void)other; }

    // Timed routines owned by this component: they stop when the entity is destroyed or
    // deactivated, and keep running while only this component is disabled.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // Runs one of this component's registered operations by name after a delay (in game seconds).
    // Cancelled when the component is destroyed.
    void invoke(const std::string& operation, float delaySeconds);
    void cancelInvoke();
    void cancelInvoke(const std::string& operation);
    bool isInvoking(const std::string& operation) const;
    // Runs a registered operation now; false (and a log line) when the type has no such operation.
    bool callOperation(const std::string& operation);

private:
    friend class World;
    friend class Entity;
    friend class TypeRegistry;
    ObjectId id_;
    Entity* entity_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableDelivered_ = false;  // OnEnable ran and OnDisable has not
    bool destroyed_ = false;
    // Where this component stands in the world's fixed, update and late lists (kUnlisted: not in it).
    static constexpr uint32_t kUnlisted = UINT32_MAX;
    uint32_t listedAt_[3] = {kUnlisted, kUnlisted, kUnlisted};
    uint64_t routineEpoch_ = 0;  // bumped on deactivation: routines of an older epoch stop
};

}  // namespace eng
