/*
 * Works out a collider's extent and carrying body on demand, and enters or leaves the physics
 * system as it is enabled or disabled.
 */
#include "engine/physics/Collider.h"

#include "engine/core/World.h"
#include "engine/physics/Overlap.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

Bounds Collider::bounds() const {
    const ShapeGeometry g = makeGeometry(worldShape());
    return Bounds{g.aabbMin, g.aabbMax};
}

// Searches from the collider's own entity up to the root, passing over disabled bodies, so an
// enabled body further up can still be found.
Rigidbody* Collider::attachedRigidbody() const {
    for (const Entity* e = &entity(); e;) {
        for (Rigidbody* rb : e->getComponents<Rigidbody>()) {
            if (rb->isActiveAndEnabled()) return rb;
        }
        const Transform* parent = e->transform().parent();
        e = parent ? &parent->entity() : nullptr;
    }
    return nullptr;
}

void Collider::OnEnable() { world().system<PhysicsSystem>().addCollider(*this); }

void Collider::OnDisable() {
    // With no physics system found there is nothing to leave.
    if (PhysicsSystem* p = world().findSystem<PhysicsSystem>()) p->removeCollider(*this);
}

}  // namespace eng
