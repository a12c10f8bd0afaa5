#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/Pose.h"
#include "engine/physics/RigidSpace.h"
#include "engine/physics/TriggerSpace.h"
#include "engine/physics/WorldShape.h"

namespace eng {

class Rigidbody;

// A box, sphere or capsule volume on an entity; a trigger volume (isTrigger) or a solid. Each
// one is enabled, disabled and destroyed on its own. It follows its entity's transform; a solid
// collider becomes part of the nearest Rigidbody on its entity or an ancestor, and without one
// it is a static solid that bodies collide with. Which body it belongs to is worked out when a
// collider or body is enabled or disabled, or isTrigger changes (re-parenting alone does not
// move it to another body). The event rules are in PhysicsSystem.h.
class Collider : public Component {
public:
    bool isTrigger = false;
    glm::vec3 center{0.0f};  // in the entity's local (scaled) space

    // World-space extent where the collider is now.
    Bounds bounds() const;
    // The shape in world space where the collider is now.
    WorldShape worldShape() const { return shapeIn(Pose::world(transform())); }
    // The body this collider moves with (the nearest enabled one on its entity or above), or null.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    // The shape placed in a frame given by `pose` (the entity's pose in that frame).
    virtual WorldShape shapeIn(const Pose& pose) const = 0;

protected:
    template <class T>
    static void describeColliderFields(TypeBuilder<T>& b) {
        b.template field<bool>("isTrigger", &T::isTrigger).template field<glm::vec3>("center", &T::center);
    }

private:
    friend class PhysicsSystem;
    static constexpr uint32_t kNoId = UINT32_MAX;
    TriggerSpace::Id triggerId_ = kNoId;  // set while the collider takes part
    size_t index_ = 0;                     // in PhysicsSystem's list
    bool lastTrigger_ = false;
    Rigidbody* body_ = nullptr;            // body it is a part of (solids only)
    RigidSpace::Id staticId_ = kNoId;      // when a static solid
    size_t staticIndex_ = 0;
    WorldShape staticShape_;
};

}  // namespace eng
