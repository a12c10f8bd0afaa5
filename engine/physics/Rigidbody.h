#pragma once
#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Pose.h"
#include "engine/physics/RigidSpace.h"
#include "engine/physics/WorldShape.h"

namespace eng {

class Collider;

// Makes its entity a body in the dynamics world, stepped at the fixed step. Its shape is made of
// the enabled solid colliders on its entity and its descendants (down to the next Rigidbody).
// A dynamic body moves its transform; moving the transform from code teleports it. A kinematic
// body follows its transform (or MovePosition) and pushes dynamic bodies. Field changes apply at
// the next physics step, or at once when velocity or force is touched.
class Rigidbody final : public Component {
public:
    static void Describe(TypeBuilder<Rigidbody>& b);

    float mass = 1.0f;
    float drag = 0.0f;          // each step the velocity shrinks by 1 / (1 + drag * dt)
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    int constraints = RigidbodyConstraints::None;  // RigidbodyConstraints flags

    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;  // radians per second
    void setAngularVelocity(const glm::vec3& w);
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    // Kinematic: the pose reached during the next step (pushing what is in the way); dynamic:
    // placed there at the next step.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);
    // The body's pose as last simulated (the transform's pose before the first step).
    glm::vec3 position() const;
    glm::quat rotation() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    static constexpr uint32_t kNoId = UINT32_MAX;
    BodySettings settingsFromFields() const;

    RigidSpace::Id bodyId_ = kNoId;  // set while the body exists
    size_t index_ = 0;               // in PhysicsSystem's list
    BodySettings applied_;           // the fields as last handed to the dynamics world
    std::vector<Collider*> parts_;
    std::vector<Collider*> carried_;  // every collider moving with it (parts and triggers)
    bool movesInStep_ = false;        // its pose can change during this physics step
    bool sleptBefore_ = false;        // a dynamic body asleep when this step began
    Pose pose_;                       // world pose, worked out at poseAt_ (Transform::changeClock)
    uint64_t poseAt_ = 0;
    std::vector<WorldShape> partShapes_;
    bool partsDirty_ = false;
    glm::vec3 syncedPosition_{0.0f};  // transform pose after the last write-back
    glm::quat syncedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    glm::vec3 movePosition_{0.0f};
    glm::quat moveRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace eng
