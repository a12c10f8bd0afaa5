/*
 * Passes velocity and force calls straight to the RigidSpace reached through PhysicsSystem, while
 * MovePosition and MoveRotation only store a request here. OnEnable registers the body and
 * OnDisable removes it; bodyId_ names it in the space in between. Without a body, velocities read
 * as zero, velocity and force writes are dropped, and poses come from the transform.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

namespace eng {

void Rigidbody::Describe(TypeBuilder<Rigidbody>& b) {
    b.field("mass", &Rigidbody::mass).field("drag", &Rigidbody::drag).field("angularDrag", &Rigidbody::angularDrag);
    b.field("useGravity", &Rigidbody::useGravity).field("isKinematic", &Rigidbody::isKinematic);
    b.field("constraints", &Rigidbody::constraints);
}
ENG_REGISTER_COMPONENT(Rigidbody);

BodySettings Rigidbody::settingsFromFields() const {
    BodySettings s;
    s.mass = mass;
    s.drag = drag;
    s.angularDrag = angularDrag;
    s.useGravity = useGravity;
    s.kinematic = isKinematic;
    s.constraints = constraints;
    return s;
}

void Rigidbody::OnEnable() { world().system<PhysicsSystem>().addBody(*this); }

void Rigidbody::OnDisable() {
    // findSystem may give null, so disabling in a world without a PhysicsSystem does nothing.
    if (PhysicsSystem* p = world().findSystem<PhysicsSystem>()) p->removeBody(*this);
}

glm::vec3 Rigidbody::velocity() const {
    PhysicsSystem* p = world().findSystem<PhysicsSystem>();
    return p && bodyId_ != kNoId ? p->rigidSpace().velocity(bodyId_) : glm::vec3(0.0f);
}

void Rigidbody::setVelocity(const glm::vec3& v) {
    PhysicsSystem* p = world().findSystem<PhysicsSystem>();
    if (!p || bodyId_ == kNoId) return;
    // Pending field edits go in first, so an isKinematic or mass changed just before this call
    // already counts for it.
    p->applySettings(*this);
    p->rigidSpace().setVelocity(bodyId_, v);
}

glm::vec3 Rigidbody::angularVelocity() const {
    PhysicsSystem* p = world().findSystem<PhysicsSystem>();
    return p && bodyId_ != kNoId ? p->rigidSpace().angularVelocity(bodyId_) : glm::vec3(0.0f);
}

void Rigidbody::setAngularVelocity(const glm::vec3& w) {
    PhysicsSystem* p = world().findSystem<PhysicsSystem>();
    if (!p || bodyId_ == kNoId) return;
    p->applySettings(*this);
    p->rigidSpace().setAngularVelocity(bodyId_, w);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    PhysicsSystem* p = world().findSystem<PhysicsSystem>();
    if (!p || bodyId_ == kNoId) return;
    p->applySettings(*this);
    p->rigidSpace().addForce(bodyId_, force, mode);
}

void Rigidbody::MovePosition(const glm::vec3& position) {
    // A later call overwrites an earlier one, and no body is needed to store the request.
    hasMovePosition_ = true;
    movePosition_ = position;
}

void Rigidbody::MoveRotation(const glm::quat& rotation) {
    hasMoveRotation_ = true;
    moveRotation_ = glm::normalize(rotation);
}

glm::vec3 Rigidbody::position() const {
    PhysicsSystem* p = world().findSystem<PhysicsSystem>();
    // placed() also turns down kNoId, which fails its range check, so no separate id test is
    // needed; a body not yet given an acceptable pose reads its transform too.
    return p && p->rigidSpace().placed(bodyId_) ? p->rigidSpace().position(bodyId_) : transform().position();
}

glm::quat Rigidbody::rotation() const {
    PhysicsSystem* p = world().findSystem<PhysicsSystem>();
    return p && p->rigidSpace().placed(bodyId_) ? p->rigidSpace().rotation(bodyId_) : transform().rotation();
}

}  // namespace eng
