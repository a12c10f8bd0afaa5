#pragma once
#include <cstddef>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Handle.h"

namespace eng {

// What a tween animates or belongs to: an entity, a component, or nothing. A bound tween ends
// silently once its target is destroyed, and kill/isTweening find tweens by their target.
// A component target also counts as its entity's, so killing an entity's tweens takes those too.
class TweenTarget {
public:
    TweenTarget() = default;
    TweenTarget(std::nullptr_t) {}
    TweenTarget(const Entity* entity) : entity_(idOf(entity)) {}
    TweenTarget(const Entity& entity) : entity_(entity.id()) {}
    TweenTarget(const Transform& transform) : entity_(transform.entity().id()) {}
    TweenTarget(const Transform* transform) : entity_(transform ? transform->entity().id() : ObjectId{}) {}
    TweenTarget(const Component* component)
        : entity_(component ? component->entity().id() : ObjectId{}), component_(idOf(component)) {}
    TweenTarget(const Component& component) : TweenTarget(&component) {}
    // From a handle: a handle to an object that is already gone gives a target that is gone.
    template <class T>
    TweenTarget(const Ref<T>& ref) {
        if constexpr (std::is_same_v<T, Entity>) {
            entity_ = ref.id();
        } else {
            component_ = ref.id();
            if (T* c = ref.get()) entity_ = c->entity().id();
        }
    }

    bool bound() const { return entity_.valid() || component_.valid(); }
    // True for an unbound target; for a bound one while its object exists.
    bool alive() const;
    // True when a tween with this target is one that `query` asks about: the same component, or
    // any target on the queried entity.
    bool matches(const TweenTarget& query) const;
    Entity* entity() const;

private:
    ObjectId entity_;
    ObjectId component_;
};

}  // namespace eng
