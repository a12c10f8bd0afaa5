/*
 * Wraps a Bullet dynamics world behind integer ids, each an index into objects_, where the Bullet
 * object, its shapes, its settings and its last accepted state are kept. Poses, shapes, speeds and
 * forces from outside are checked against WorldBounds first, and a refused value leaves the object
 * as it was. Changes to a body's mass, flags or shape go through applySettings(), which takes the
 * body out of the world and puts it back. Static solids that move or vanish wake the sleeping
 * bodies near them by hand. step() runs one Bullet step, then readContacts() compares the touching
 * pairs with those of the step before to find the pairs that have just met.
 */
#include "engine/physics/RigidSpace.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Overlap.h"
#include "engine/physics/WorldBounds.h"

namespace eng {

namespace {

// Contact points further apart than this do not count as touching: Bullet also reports points for
// shapes that are merely close.
constexpr float kTouchDistance = 0.001f;
// A pair that touches goes on touching until its parts are further apart than this. Starting at
// 0.001 and ending at 0.02 keeps a body that jitters to a gap of 0.01 from entering again at each
// landing.
constexpr float kSeparationGap = 0.02f;
// Smallest radius or half extent handed to Bullet, so that a shape scaled to zero still has a
// volume.
constexpr float kMinSize = 1e-4f;
// How close a moved or removed solid must come to a sleeping body to wake it.
constexpr float kWakeReach = 0.05f;

// The same key for either order of the ids, the smaller in the high half: (7, 3) and (3, 7) both
// give 3 << 32 | 7. Sorting by key therefore sorts by the smaller id, then the larger.
uint64_t pairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

btCollisionShape* makePrimitive(const WorldShape& s) {
    switch (s.kind) {
        case ShapeKind::Box: {
            // Mirrored scales can give negative sizes and flat ones zero: half extents (-1, 0, 2)
            // become (1, 0.0001, 2).
            const glm::vec3 h = glm::max(glm::abs(s.halfExtents), glm::vec3(kMinSize));
            auto* box = new btBoxShape(toBt(h));
            // Bullet keeps the margin inside the box; small boxes need a smaller one.
            box->setMargin(std::min(0.04f, 0.2f * std::min(h.x, std::min(h.y, h.z))));
            return box;
        }
        case ShapeKind::Capsule: {
            const float r = std::max(std::fabs(s.radius), kMinSize);
            // Without a straight middle part the capsule is just a ball.
            if (s.halfSegment <= 0.0f) return new btSphereShape(r);
            // Bullet's capsule height is the distance between the centres of its two end caps,
            // without the radii: a half segment of 0.5 and a radius of 0.3 give a height of 1.0
            // and a total length of 1.6.
            const float h = 2.0f * s.halfSegment;
            if (s.axis == 0) return new btCapsuleShapeX(r, h);
            if (s.axis == 2) return new btCapsuleShapeZ(r, h);
            return new btCapsuleShape(r, h);
        }
        case ShapeKind::Sphere:
        default:
            return new btSphereShape(std::max(std::fabs(s.radius), kMinSize));
    }
}

btTransform poseOf(const glm::vec3& position, const glm::quat& rotation) {
    return btTransform(toBt(glm::normalize(rotation)), toBt(position));
}

// The first part outside the world's bounds, or null.
const WorldShape* partOutside(const std::vector<WorldShape>& parts) {
    for (const WorldShape& p : parts) {
        if (!WorldBounds::shape(p)) return &p;
    }
    return nullptr;
}

// Bullet damps by (1 - d)^dt; this d gives the factor 1 / (1 + drag * step) for one step.
float dampingFor(float drag, float step) {
    if (drag <= 0.0f || step <= 0.0f) return 0.0f;
    // With a drag of 1 and a step of 0.02 this is 1 / 1.02 = 0.9804. Raised to 1 / 0.02 = 50 it
    // gives 0.3715, so d is 0.6285, and Bullet's 0.3715^0.02 is 0.9804 again.
    const float perStep = 1.0f / (1.0f + drag * step);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / step), 0.0f, 1.0f);
}

BodySettings sanitized(BodySettings s) {
    // Written as a negated comparison so that NaN, for which every ordering comparison is false,
    // is caught too; infinity needs the second test.
    if (!(s.mass > 0.0f) || !std::isfinite(s.mass)) {
        log("physics: body mass " + std::to_string(s.mass) + " is not a positive number, using 1");
        s.mass = 1.0f;
    }
    if (!(s.drag >= 0.0f) || !std::isfinite(s.drag)) {
        log("physics: drag " + std::to_string(s.drag) + " is not a non-negative number, using 0");
        s.drag = 0.0f;
    }
    if (!(s.angularDrag >= 0.0f) || !std::isfinite(s.angularDrag)) {
        log("physics: angular drag " + std::to_string(s.angularDrag) + " is not a non-negative number, using 0.05");
        s.angularDrag = 0.05f;
    }
    return s;
}

// One factor per axis, 0 where the position is frozen and 1 elsewhere. Bullet scales forces and
// impulses by it, but not a velocity set directly, so the setters below multiply by it themselves.
btVector3 linearFactor(int c) {
    return btVector3(c & RigidbodyConstraints::FreezePositionX ? 0.0f : 1.0f,
                     c & RigidbodyConstraints::FreezePositionY ? 0.0f : 1.0f,
                     c & RigidbodyConstraints::FreezePositionZ ? 0.0f : 1.0f);
}

btVector3 angularFactor(int c) {
    return btVector3(c & RigidbodyConstraints::FreezeRotationX ? 0.0f : 1.0f,
                     c & RigidbodyConstraints::FreezeRotationY ? 0.0f : 1.0f,
                     c & RigidbodyConstraints::FreezeRotationZ ? 0.0f : 1.0f);
}

}  // namespace

// The step length serves only to convert drag into Bullet's damping. It falls back to 0.02 when
// not positive, and step() replaces it once it is given a different length.
RigidSpace::RigidSpace(float fixedStep)
    : fixedStep_(fixedStep > 0.0f ? fixedStep : 0.02f),
      config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get())) {
    world_->setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Statics get their bounds when they are set; only moving bodies need them every step.
    world_->setForceUpdateAllAabbs(false);
}

// The space owns the Bullet objects and shapes through raw pointers, so each must be taken out of
// the world and deleted while the world still exists.
RigidSpace::~RigidSpace() {
    for (Id id = 0; id < objects_.size(); ++id) {
        if (objects_[id].alive) remove(id);
    }
}

// Takes a free slot if there is one, else appends a new one. Ids reach free_ only at the end of a
// step, so one removed since the last step is not handed out here.
RigidSpace::Id RigidSpace::allocate() {
    Id id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<Id>(objects_.size());
        objects_.emplace_back();
    }
    objects_[id] = Object{};
    objects_[id].alive = true;
    ++liveCount_;
    return id;
}

// Null for an unknown id and for a static solid, whose object is a plain btCollisionObject that
// must not be cast to a body.
btRigidBody* RigidSpace::rigid(Id id) const {
    if (!valid(id) || !objects_[id].body) return nullptr;
    return static_cast<btRigidBody*>(objects_[id].object);
}

// A Bullet compound does not own its children, so they are deleted one by one here. No object in
// the world may still use the shape when this is called.
void RigidSpace::freeShapes(Object& o) {
    for (btCollisionShape* p : o.parts) delete p;
    o.parts.clear();
    delete o.shape;
    o.shape = nullptr;
}

void RigidSpace::buildBodyShape(Object& o, const std::vector<WorldShape>& parts) {
    freeShapes(o);
    o.partShapes = parts;
    if (parts.empty()) {
        // A body without parts still moves and falls; it just collides with nothing.
        o.shape = new btEmptyShape();
        return;
    }
    // Children are added in the order of `parts`, so the child index Bullet reports for a contact
    // is also the index of the part.
    auto* compound = new btCompoundShape(true, static_cast<int>(parts.size()));
    for (const WorldShape& p : parts) {
        btCollisionShape* child = makePrimitive(p);
        o.parts.push_back(child);
        compound->addChildShape(poseOf(p.center, p.rotation), child);
    }
    o.shape = compound;
}

RigidSpace::Id RigidSpace::addBody(const BodySettings& settings, const glm::vec3& position, const glm::quat& rotation,
                                   const std::vector<WorldShape>& parts) {
    const Id id = allocate();
    Object& o = objects_[id];
    // Set before the checks below, since acceptPose() reads it to name the object in the log.
    o.body = true;
    o.settings = sanitized(settings);
    const WorldShape* badPart = partOutside(parts);
    // The parts are taken all together or not at all: one part outside the bounds leaves the body
    // with an empty shape until setParts() brings good ones.
    const bool goodParts = acceptPose(id, !badPart, "a part at", badPart ? badPart->center : glm::vec3(0.0f));
    o.placed = acceptPose(id, WorldBounds::pose(position, rotation), "a pose at", position);
    buildBodyShape(o, goodParts ? parts : std::vector<WorldShape>{});
    // Created with no mass and no motion state: applySettings() gives it its real mass, and poses
    // are read straight from the world transform.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, o.shape);
    auto* rb = new btRigidBody(info);
    rb->setWorldTransform(o.placed ? poseOf(position, rotation) : btTransform::getIdentity());
    // Bullet derives a kinematic body's velocity from this pose and the current one; left at the
    // identity, the first step would see a leap from the origin.
    rb->setInterpolationWorldTransform(rb->getWorldTransform());
    rb->setUserIndex(static_cast<int>(id));
    o.object = rb;
    applySettings(o);
    return id;
}

RigidSpace::Id RigidSpace::addStatic(const WorldShape& shape) {
    const Id id = allocate();
    Object& o = objects_[id];
    o.body = false;
    o.placed = acceptPose(id, WorldBounds::shape(shape), "a shape at", shape.center);
    // A refused shape is replaced by a default one, so that the Bullet object always has something
    // to hold. It stays out of the world until place() or setStaticShape() brings a good one.
    const WorldShape& kept = o.placed ? shape : WorldShape{};
    o.shape = makePrimitive(kept);
    o.partShapes = {shape};  // sizes kept for when it is moved into the world
    auto* obj = new btCollisionObject();
    obj->setCollisionShape(o.shape);
    obj->setWorldTransform(poseOf(kept.center, kept.rotation));
    obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    obj->setUserIndex(static_cast<int>(id));
    obj->setActivationState(ISLAND_SLEEPING);  // as Bullet keeps its own statics: bounds not refreshed per step
    o.object = obj;
    if (o.placed) {
        // Statics pair with everything but the static group. Bullet puts kinematic bodies in that
        // group too, so those and static solids never produce contacts with each other.
        world_->addCollisionObject(obj, btBroadphaseProxy::StaticFilter,
                                   btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        wakeBodiesNear(bounds(id));
    }
    return id;
}

void RigidSpace::remove(Id id) {
    if (!valid(id)) return;
    // Whether it was placed and its bounds are read now, since the object is deleted below and its
    // neighbours are woken only after it is gone.
    const bool wasPlaced = objects_[id].placed;
    const Bounds was = bounds(id);
    Object& o = objects_[id];
    dynamic_.erase(std::remove(dynamic_.begin(), dynamic_.end(), id), dynamic_.end());
    if (o.body) {
        world_->removeRigidBody(static_cast<btRigidBody*>(o.object));
    } else {
        world_->removeCollisionObject(o.object);
    }
    delete o.object;
    freeShapes(o);
    o = Object{};
    --liveCount_;
    // The pairs of this id must go too: a later object with the same id would otherwise seem to be
    // touching already, and its first contact would not be reported.
    touching_.erase(std::remove_if(touching_.begin(), touching_.end(),
                                   [id](uint64_t k) { return (k >> 32) == id || (k & 0xffffffffu) == id; }),
                    touching_.end());
    // Contacts of the last step in entered_ still name this id. It is held back until the end of
    // the next step(), which clears them first, so they can't come to mean a newer object.
    freeAfterStep_.push_back(id);
    if (wasPlaced) wakeBodiesNear(was);  // what rested on it falls
}

// Mass, flags and factors can only change safely while the body is out of the world.
void RigidSpace::applySettings(Object& o) {
    auto* rb = static_cast<btRigidBody*>(o.object);
    // There is no broadphase handle while the body is out of the world: when it is new, not yet
    // placed, or already taken out by setParts().
    if (rb->getBroadphaseHandle()) world_->removeRigidBody(rb);
    const BodySettings& s = o.settings;
    rb->setCollisionShape(o.shape);
    // Both flags are cleared first, so a body that turns from kinematic to dynamic doesn't keep
    // them.
    int flags = rb->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (s.kinematic) {
        rb->setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT;
    } else {
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        if (o.parts.empty()) {
            // An empty shape has no inertia to work out, so a small one in proportion to the mass
            // stands in: a mass of 2 gives 0.2 about each axis. Zero would keep the body from
            // turning at all.
            inertia.setValue(0.1f * s.mass, 0.1f * s.mass, 0.1f * s.mass);
        } else {
            o.shape->calculateLocalInertia(s.mass, inertia);
        }
        rb->setMassProps(s.mass, inertia);
    }
    rb->setCollisionFlags(flags);
    rb->setLinearFactor(linearFactor(s.constraints));
    rb->setAngularFactor(angularFactor(s.constraints));
    rb->updateInertiaTensor();
    rb->setDamping(dampingFor(s.drag, fixedStep_), dampingFor(s.angularDrag, fixedStep_));
    rb->setFlags(s.useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
    // Bullet picks the collision group from the flags as the body is added, so this has to come
    // after they are set. An unplaced body stays out.
    if (o.placed) world_->addRigidBody(rb);
    // The flag only keeps Bullet from handing the body the world's gravity; what it was given
    // while it used gravity has to be cleared here.
    if (!s.useGravity) rb->setGravity(btVector3(0.0f, 0.0f, 0.0f));
    if (s.kinematic || s.constraints & RigidbodyConstraints::FreezeAll) {
        // Frozen axes hold: clear what the body was already doing along them.
        rb->setLinearVelocity(rb->getLinearVelocity() * rb->getLinearFactor());
        rb->setAngularVelocity(rb->getAngularVelocity() * rb->getAngularFactor());
    }
    const Id id = static_cast<Id>(rb->getUserIndex());
    // Erased first in either case, so that dynamic_ holds an id at most once and no kinematic
    // body.
    dynamic_.erase(std::remove(dynamic_.begin(), dynamic_.end(), id), dynamic_.end());
    if (s.kinematic) {
        // Comes after the body is added, because Bullet puts a body with the static flag to sleep
        // on adding it.
        rb->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        dynamic_.push_back(id);
        // Forced, because Bullet's plain setter does not leave DISABLE_DEACTIVATION, the state a
        // formerly kinematic body is in after a move. Every change of settings or parts thus wakes
        // a dynamic body.
        rb->forceActivationState(ACTIVE_TAG);
        rb->setDeactivationTime(0.0f);
    }
}

// Bullet wakes a sleeping body only for a kinematic one touching it; solids that move by their
// transform, or vanish, wake what is near them here.
void RigidSpace::wakeBodiesNear(const Bounds& was, const Bounds& now) {
    // Both places matter: what rested on the solid where it was may now fall, and what it has
    // arrived at may be pushed.
    const glm::vec3 grow(kWakeReach);
    const Bounds reachWas{was.min - grow, was.max + grow};
    const Bounds reachNow{now.min - grow, now.max + grow};
    for (Id id : dynamic_) {
        btCollisionObject* obj = objects_[id].object;
        if (obj->isActive()) continue;
        const Bounds b = bounds(id);
        if (b.intersects(reachWas) || b.intersects(reachNow)) obj->activate(true);
    }
}

void RigidSpace::setParts(Id id, const std::vector<WorldShape>& parts) {
    if (!isBody(id)) return;
    // One bad part refuses the whole list, and the body keeps the shape it has.
    const WorldShape* badPart = partOutside(parts);
    if (!acceptPose(id, !badPart, "a part at", badPart ? badPart->center : glm::vec3(0.0f))) return;
    Object& o = objects_[id];
    auto* rb = static_cast<btRigidBody*>(o.object);
    // Out of the world before buildBodyShape() deletes the shape Bullet is using; applySettings()
    // then sets the new one and adds the body again.
    world_->removeRigidBody(rb);
    buildBodyShape(o, parts);
    applySettings(o);
}

void RigidSpace::setStaticShape(Id id, const WorldShape& shape) {
    if (!valid(id) || objects_[id].body) return;
    if (!acceptPose(id, WorldBounds::shape(shape), "a shape at", shape.center)) return;
    Object& o = objects_[id];
    const bool wasPlaced = o.placed;
    const Bounds was = bounds(id);
    o.placed = true;
    // The old shape is deleted only once the object is out of the world and holds the new one.
    btCollisionShape* fresh = makePrimitive(shape);
    world_->removeCollisionObject(o.object);
    o.object->setCollisionShape(fresh);
    o.object->setWorldTransform(poseOf(shape.center, shape.rotation));
    delete o.shape;
    o.shape = fresh;
    o.partShapes = {shape};
    world_->addCollisionObject(o.object, btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    // A solid that was not in the world held nothing up at its old place, so only its new bounds
    // count then.
    wakeBodiesNear(wasPlaced ? was : bounds(id), bounds(id));
}

void RigidSpace::setSettings(Id id, const BodySettings& settings) {
    if (!isBody(id)) return;
    Object& o = objects_[id];
    const BodySettings s = sanitized(settings);
    // Going on would take the body out, add it again and wake it. The comparison is with the
    // cleaned-up values, so passing a mass of -1 again matches the 1 already stored.
    if (s == o.settings) return;
    const bool wasKinematic = o.settings.kinematic;
    o.settings = s;
    applySettings(o);
    if (wasKinematic && !s.kinematic) {
        // A kinematic body's velocity only described its last move; it starts dynamic at rest.
        auto* rb = static_cast<btRigidBody*>(o.object);
        rb->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        rb->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    }
}

const BodySettings& RigidSpace::settings(Id id) const {
    static const BodySettings none;
    return isBody(id) ? objects_[id].settings : none;
}

// Static solids and kinematic bodies are moved this way from step to step; for a dynamic body it
// is a teleport that keeps its velocity.
void RigidSpace::setPose(Id id, const glm::vec3& position, const glm::quat& rotation) {
    if (!valid(id)) return;
    if (!acceptPose(id, WorldBounds::pose(position, rotation), "a pose at", position)) return;
    if (!objects_[id].placed) {
        place(id, position, rotation);
        return;
    }
    btCollisionObject* obj = objects_[id].object;
    const bool isStatic = !objects_[id].body;
    const Bounds was = isStatic ? bounds(id) : Bounds{};
    obj->setWorldTransform(poseOf(position, rotation));
    if (!objects_[id].body) {
        // partShapes of a static solid is in world space and must follow it, since
        // grownWorldParts() measures gaps from there. A body's parts are in its own frame and stay
        // as they are.
        objects_[id].partShapes[0].center = position;
        objects_[id].partShapes[0].rotation = rotation;
    }
    // A kinematic body keeps its previous pose as the start of its motion (Bullet derives its
    // velocity from the two); everything else jumps.
    if (!(objects_[id].body && objects_[id].settings.kinematic)) {
        obj->setInterpolationWorldTransform(obj->getWorldTransform());
    }
    if (isStatic) {
        // Bullet is told not to refresh the bounds of resting objects each step, so without this
        // the broadphase would go on finding the solid at its old place.
        world_->updateSingleAabb(obj);
        wakeBodiesNear(was, bounds(id));
    } else if (objects_[id].settings.kinematic) {
        // Tells step() that the body moved, so that it is not put to sleep right after the step
        // that carries the motion out.
        objects_[id].posed = true;
        obj->forceActivationState(DISABLE_DEACTIVATION);  // moves (and pushes) in the next step
    } else {
        obj->activate(true);  // a teleported body starts moving again
    }
}

// Worked out from the shape and the present transform, not read from the broadphase, so it is
// right at once after a move.
Bounds RigidSpace::bounds(Id id) const {
    if (!valid(id)) return {};
    const btCollisionObject* obj = objects_[id].object;
    btVector3 lo, hi;
    obj->getCollisionShape()->getAabb(obj->getWorldTransform(), lo, hi);
    return {toGlm(lo), toGlm(hi)};
}

// A kinematic body counts as awake even while step() has put it to sleep in Bullet for not moving.
bool RigidSpace::awake(Id id) const {
    return valid(id) && (objects_[id].object->isActive() || (objects_[id].body && objects_[id].settings.kinematic));
}

void RigidSpace::rest(Id id) {
    btRigidBody* rb = rigid(id);
    if (!rb || objects_[id].settings.kinematic) return;
    // Velocities and pending forces are dropped, so that the body starts from rest when something
    // wakes it.
    rb->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    rb->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    rb->clearForces();
    rb->forceActivationState(ISLAND_SLEEPING);
}

glm::vec3 RigidSpace::position(Id id) const {
    return valid(id) ? toGlm(objects_[id].object->getWorldTransform().getOrigin()) : glm::vec3(0.0f);
}

glm::quat RigidSpace::rotation(Id id) const {
    return valid(id) ? toGlm(objects_[id].object->getWorldTransform().getRotation()) : glm::quat(1, 0, 0, 0);
}

void RigidSpace::setVelocity(Id id, const glm::vec3& v) {
    btRigidBody* rb = rigid(id);
    if (!rb || objects_[id].settings.kinematic) return;
    if (!acceptMotion(id, WorldBounds::speed(v), "a velocity of", v)) return;
    // A sleeping body is not moved by Bullet, so it is woken before it gets its new velocity.
    rb->activate(true);
    // Frozen axes stay still: with FreezePositionY set, (3, 4, 5) becomes (3, 0, 5).
    rb->setLinearVelocity(toBt(v) * rb->getLinearFactor());
}

glm::vec3 RigidSpace::velocity(Id id) const {
    btRigidBody* rb = rigid(id);
    return rb ? toGlm(rb->getLinearVelocity()) : glm::vec3(0.0f);
}

void RigidSpace::setAngularVelocity(Id id, const glm::vec3& v) {
    btRigidBody* rb = rigid(id);
    if (!rb || objects_[id].settings.kinematic) return;
    if (!acceptMotion(id, WorldBounds::speed(v), "an angular velocity of", v)) return;
    rb->activate(true);
    rb->setAngularVelocity(toBt(v) * rb->getAngularFactor());
}

glm::vec3 RigidSpace::angularVelocity(Id id) const {
    btRigidBody* rb = rigid(id);
    return rb ? toGlm(rb->getAngularVelocity()) : glm::vec3(0.0f);
}

void RigidSpace::addForce(Id id, const glm::vec3& f, ForceMode mode) {
    btRigidBody* rb = rigid(id);
    if (!rb || objects_[id].settings.kinematic) return;
    // What changes the velocity at once is held to the speed bound, forces to the force bound.
    const float mass = objects_[id].settings.mass;
    // An impulse is judged by the speed it adds: 10 on a mass of 0.5 is checked as a speed of 20.
    // The division is sound because sanitized() keeps the mass above zero.
    const bool ok = mode == ForceMode::VelocityChange ? WorldBounds::speed(f)
                    : mode == ForceMode::Impulse      ? WorldBounds::speed(f / mass) && WorldBounds::force(f)
                    : mode == ForceMode::Acceleration ? WorldBounds::force(f * mass) && WorldBounds::force(f)
                                                      : WorldBounds::force(f);
    if (!acceptMotion(id, ok, "a force of", f)) return;
    rb->activate(true);
    switch (mode) {
        case ForceMode::Force:
            rb->applyCentralForce(toBt(f));
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass again, so the mass cancels out: 3 on a mass of 2 is
            // applied as a force of 6 and accelerates by 3.
            rb->applyCentralForce(toBt(f * mass));
            break;
        case ForceMode::Impulse:
            rb->applyCentralImpulse(toBt(f));
            break;
        case ForceMode::VelocityChange:
            // Set directly, so the linear factor has to be applied here; the force and impulse
            // calls apply it themselves.
            rb->setLinearVelocity(rb->getLinearVelocity() + toBt(f) * rb->getLinearFactor());
            break;
    }
}

void RigidSpace::setGravity(const glm::vec3& g) {
    if (!WorldBounds::speed(g)) {
        log("physics: refused a gravity of " + WorldBounds::text(g) + "; it stays " + WorldBounds::text(gravity()));
        return;
    }
    world_->setGravity(toBt(g));
}

// A refused value is told once; the next refusal after a good value is told again.
bool RigidSpace::acceptPose(Id id, bool ok, const char* what, const glm::vec3& value) {
    Object& o = objects_[id];
    if (ok) {
        o.refusedPose = false;
        return true;
    }
    if (!o.refusedPose) {
        log("physics: " + std::string(o.body ? "body " : "solid ") + std::to_string(id) + " refused " + what + " " +
            WorldBounds::text(value) + " outside the world; it keeps what it had");
    }
    o.refusedPose = true;
    return false;
}

// Velocities and forces have a flag of their own, so a refused pose does not silence the first
// refused motion, or the other way round.
bool RigidSpace::acceptMotion(Id id, bool ok, const char* what, const glm::vec3& value) {
    Object& o = objects_[id];
    if (ok) {
        o.refusedMotion = false;
        return true;
    }
    if (!o.refusedMotion) {
        log("physics: body " + std::to_string(id) + " refused " + what + " " + WorldBounds::text(value) +
            "; it keeps its motion");
    }
    o.refusedMotion = true;
    return false;
}

// An object added outside the world joins the dynamics world with its first good pose.
void RigidSpace::place(Id id, const glm::vec3& position, const glm::quat& rotation) {
    Object& o = objects_[id];
    if (!o.body) {
        // The solid was built from a default shape, but its real sizes were kept in partShapes;
        // only the place and rotation are new.
        WorldShape s = o.partShapes[0];
        s.center = position;
        s.rotation = rotation;
        setStaticShape(id, s);  // its sizes are checked there
        return;
    }
    o.object->setWorldTransform(poseOf(position, rotation));
    o.object->setInterpolationWorldTransform(o.object->getWorldTransform());
    // Has to be set before applySettings(), which adds only placed bodies to the world.
    o.placed = true;
    applySettings(o);
}

glm::vec3 RigidSpace::gravity() const { return toGlm(world_->getGravity()); }

void RigidSpace::step(float dt) {
    // The contacts of the last step are valid until here, even when dt is zero and nothing moves.
    entered_.clear();
    if (dt > 0.0f && dt != fixedStep_) {
        // Drag is converted for one step length; a new step length converts it again.
        fixedStep_ = dt;
        for (Object& o : objects_) {
            if (!o.alive || !o.body) continue;
            static_cast<btRigidBody*>(o.object)->setDamping(dampingFor(o.settings.drag, fixedStep_),
                                                            dampingFor(o.settings.angularDrag, fixedStep_));
        }
    }
    if (dt > 0.0f) {
        world_->stepSimulation(dt, 0);  // exactly one step of dt
        readContacts();
        // A kinematic body that was not moved in this step has a zero velocity now: until it is
        // moved again it is a static solid to Bullet (no bounds, motion or island work).
        for (Object& o : objects_) {
            if (!o.alive || !o.body || !o.settings.kinematic) continue;
            // A body moved before step 5 stays active through it and only has `posed` cleared; if
            // it is not moved again, step 6 gives it zero velocity and it is put to sleep here.
            if (!o.posed) o.object->forceActivationState(ISLAND_SLEEPING);
            o.posed = false;
        }
    }
    free_.insert(free_.end(), freeAfterStep_.begin(), freeAfterStep_.end());
    freeAfterStep_.clear();
}

// One object pair may own several manifolds (one per pair of compound parts): they are merged.
void RigidSpace::readContacts() {
    // A new count makes each object's grown parts out of date, so they are worked out again when
    // first asked for.
    ++contactReads_;
    scratch_.clear();
    const int count = dispatcher_->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        // Bullet keeps a manifold for objects whose bounds overlap even when it found no contact
        // points.
        if (points == 0) continue;
        Touch t{};
        Id a = static_cast<Id>(m->getBody0()->getUserIndex());
        Id b = static_cast<Id>(m->getBody1()->getUserIndex());
        t.hasPoints = true;
        t.touchingNow = false;
        t.depth = std::numeric_limits<float>::max();
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            const float d = p.getDistance();
            // The smallest distance wins, negative meaning overlap: of points at -0.01 and -0.03
            // the second gives the contact. With no touching point, depth stays at the largest
            // float.
            if (d > kTouchDistance) continue;
            t.touchingNow = true;
            if (d < t.depth) {
                t.depth = d;
                t.contact.point = toGlm((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
                t.contact.normal = toGlm(p.m_normalWorldOnB);  // from body1 toward body0
                t.contact.partA = p.m_index0;
                t.contact.partB = p.m_index1;
            }
        }
        // The smaller id becomes side a, as in the key, so the parts and the normal switch sides
        // as well. The normal then points from b toward a in either case.
        if (a > b) {
            std::swap(a, b);
            std::swap(t.contact.partA, t.contact.partB);
            t.contact.normal = -t.contact.normal;
        }
        // A static solid is a single shape without parts, which -1 stands for.
        if (!objects_[a].body) t.contact.partA = -1;
        if (!objects_[b].body) t.contact.partB = -1;
        t.contact.a = a;
        t.contact.b = b;
        t.key = pairKey(a, b);
        scratch_.push_back(t);
    }
    // Sorting puts the manifolds of a pair next to each other, the deepest first. Those with no
    // touching point come last, so the first one holds a real contact whenever the pair touches at
    // all.
    std::sort(scratch_.begin(), scratch_.end(), [](const Touch& x, const Touch& y) {
        return x.key != y.key ? x.key < y.key : x.depth < y.depth;
    });
    nextTouching_.clear();
    for (size_t i = 0; i < scratch_.size();) {
        const Touch& first = scratch_[i];  // deepest of its pair
        bool touchingNow = false;
        size_t j = i;
        for (; j < scratch_.size() && scratch_[j].key == first.key; ++j) touchingNow |= scratch_[j].touchingNow;
        // touching_ still holds the last step's pairs, so only a pair missing from it is reported
        // as new. Reports come out in key order.
        const bool was = std::binary_search(touching_.begin(), touching_.end(), first.key);
        if (touchingNow && !was) entered_.push_back(first.contact);
        if (touchingNow) nextTouching_.push_back(first.key);
        i = j;
    }
    // Pairs that touched before and have no touching point now stay touching while close.
    const size_t confirmed = nextTouching_.size();
    for (uint64_t k : touching_) {
        // Only the confirmed front part is sorted; pairs kept by the gap are appended behind it,
        // so the search must stop there.
        if (std::binary_search(nextTouching_.begin(), nextTouching_.begin() + static_cast<long>(confirmed), k)) continue;
        if (withinSeparationGap(static_cast<Id>(k >> 32), static_cast<Id>(k & 0xffffffffu))) nextTouching_.push_back(k);
    }
    // Sorted again because the next step and touching() search it by halves.
    std::sort(nextTouching_.begin(), nextTouching_.end());
    touching_.swap(nextTouching_);
}

// The object's parts in world space, each grown by half the separation gap; worked out once per
// readContacts() (nothing moves meanwhile), however many of its pairs ask.
const std::vector<ShapeGeometry>& RigidSpace::grownWorldParts(Id id) {
    Object& o = objects_[id];
    std::vector<ShapeGeometry>& out = o.grown;
    if (o.grownAt == contactReads_) return out;
    o.grownAt = contactReads_;
    out.clear();
    const glm::vec3 p = o.body ? position(id) : glm::vec3(0.0f);
    const glm::quat q = o.body ? rotation(id) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // Each part is copied, so the growth never adds up in partShapes. A body's parts are brought
    // from its frame to world space; a static solid's are there already.
    for (WorldShape s : o.partShapes) {
        if (o.body) {
            s.center = p + q * s.center;
            s.rotation = q * s.rotation;
        }
        // Boxes are measured by their half extents and round shapes by their radius, so both are
        // grown. Each side gets 0.01, which together makes the gap of 0.02.
        s.halfExtents += glm::vec3(0.5f * kSeparationGap);
        s.radius += 0.5f * kSeparationGap;
        out.emplace_back();
        makeGeometry(s, out.back());
    }
    return out;
}

// Any pair of parts closer than the gap: each side's shapes grown by half of it overlap.
bool RigidSpace::withinSeparationGap(Id a, Id b) {
    // An object that is gone touches nothing.
    if (!valid(a) || !valid(b)) return false;
    const std::vector<ShapeGeometry>& grownA = grownWorldParts(a);
    const std::vector<ShapeGeometry>& grownB = grownWorldParts(b);
    for (const ShapeGeometry& ga : grownA) {
        for (const ShapeGeometry& gb : grownB) {
            if (aabbsOverlap(ga, gb) && overlaps(ga, gb)) return true;
        }
    }
    return false;
}

bool RigidSpace::touching(Id a, Id b) const {
    return std::binary_search(touching_.begin(), touching_.end(), pairKey(a, b));
}

}  // namespace eng
