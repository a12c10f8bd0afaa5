#pragma once
#include <cstdint>
#include <string>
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
    // Colliders with the same non-empty pair group raise no trigger events with each other: for
    // volumes by the hundred (a crowd's members, often spawned on one spot) whose contacts with
    // each other nothing reacts to. Read when the collider is enabled.
    std::string pairGroup;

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

    // Every field the shape is made of besides the pose (centre and the kind's own sizes), so
    // that a shape can be kept while neither they nor the pose changed.
    struct ShapeFields {
        glm::vec3 center{0.0f};
        glm::vec3 sizes{0.0f};
        bool operator==(const ShapeFields&) const = default;
    };
    virtual ShapeFields shapeFields() const = 0;

protected:
    template <class T>
    static void describeColliderFields(TypeBuilder<T>& b) {
        b.template field<bool>("isTrigger", &T::isTrigger)
            .template field<glm::vec3>("center", &T::center)
            .template field<std::string>("pairGroup", &T::pairGroup);
    }

private:
    friend class PhysicsSystem;
    static constexpr uint32_t kNoId = UINT32_MAX;
    // What every step reads of a moving volume first, next to isTrigger and center; what bodies
    // and static solids need after it.
    TriggerSpace::Id triggerId_ = kNoId;  // set while the collider takes part
    bool lastTrigger_ = false;
    bool static_ = false;                  // a static solid (in PhysicsSystem's list of them)
    // The shape last handed to the trigger space before a step, from syncedFields_ and the pose at
    // syncedAt_; worked out again when either changed or something else gave the space a shape.
    bool shapeSynced_ = false;
    Rigidbody* carrier_ = nullptr;         // body it moves with (triggers too), in that body's carried_
    uint64_t syncedAt_ = 0;
    uint64_t poseAt_ = 0;
    ShapeFields syncedFields_;
    WorldShape syncedShape_;
    Pose pose_;                            // world pose, worked out at poseAt_ (Transform::changeClock)

    size_t index_ = 0;                     // in PhysicsSystem's list
    Rigidbody* body_ = nullptr;            // body it is a part of (solids only)
    size_t staticIndex_ = 0;
    RigidSpace::Id staticId_ = kNoId;      // while the static solid is in the dynamics world
    WorldShape staticShape_;               // its shape there
    Pose partPose_;                        // pose in its body's frame, worked out at partPoseAt_
    uint64_t partPoseAt_ = 0;              // 0 when it has none for its current body
    glm::vec3 partLocalScale_{1.0f};       // its local scale then
    ShapeFields partFields_;               // its fields when its body was last given its shape
};

}  // namespace eng
