#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

namespace {

template <class T>
void setAt(std::vector<T*>& v, uint32_t index, T* value) {
    if (v.size() <= index) v.resize(index + 1, nullptr);
    v[index] = value;
}

template <class T>
void swapRemove(std::vector<T*>& v, size_t index, size_t T::*slot) {
    T* last = v.back();
    v[index] = last;
    last->*slot = index;
    v.pop_back();
}

}  // namespace

PhysicsSystem::PhysicsSystem() : rigid_(0.02f) {}

PhysicsSystem::~PhysicsSystem() = default;

// ---------------------------------------------------------------- registration

void PhysicsSystem::addCollider(Collider& c) {
    if (c.triggerId_ != Collider::kNoId) return;
    c.triggerId_ = triggers_.add(c.worldShape(), c.isTrigger);
    setAt(triggerOwner_, c.triggerId_, &c);
    if (!c.pairGroup.empty()) {
        const auto group = pairGroups_.emplace(c.pairGroup, static_cast<uint32_t>(pairGroups_.size() + 1)).first;
        triggers_.setPairFilter(c.triggerId_, group->second);
    }
    c.lastTrigger_ = c.isTrigger;
    c.shapeSynced_ = false;
    c.index_ = colliders_.size();
    colliders_.push_back(&c);
    resolve(c);
}

void PhysicsSystem::removeCollider(Collider& c) {
    if (c.triggerId_ == Collider::kNoId) return;
    if (c.body_) detachPart(c);
    setCarrier(c, nullptr);
    if (c.static_) removeStatic(c);
    const TriggerSpace::Id id = c.triggerId_;
    const std::vector<TriggerSpace::Pair> ended = triggers_.remove(id);
    triggerOwner_[id] = nullptr;
    c.triggerId_ = Collider::kNoId;
    swapRemove(colliders_, c.index_, &Collider::index_);
    for (const TriggerSpace::Pair& p : ended) {
        const TriggerSpace::Id otherId = p.other(id);
        Collider* other = triggerOwner_[otherId];
        if (!other) continue;
        if (dispatching_) {
            if (entryRaised(p)) leaveNow_.push_back({&c, other});
        } else {
            leaveLater_.push_back({&c, other});
        }
    }
}

void PhysicsSystem::addBody(Rigidbody& rb) {
    if (rb.bodyId_ != Rigidbody::kNoId) return;
    const Pose pose = Pose::world(rb.transform());
    rb.applied_ = rb.settingsFromFields();
    rb.bodyId_ = rigid_.addBody(rb.applied_, pose.position, pose.rotation, {});
    setAt(bodyOwner_, rb.bodyId_, &rb);
    rb.syncedPosition_ = pose.position;
    rb.syncedRotation_ = pose.rotation;
    rb.partsDirty_ = true;
    rb.index_ = bodies_.size();
    bodies_.push_back(&rb);
    // Colliders below it now move with it.
    for (Collider* c : rb.entity().getComponentsInChildren<Collider>(true)) {
        if (c->triggerId_ != Collider::kNoId) resolve(*c);
    }
}

void PhysicsSystem::removeBody(Rigidbody& rb) {
    if (rb.bodyId_ == Rigidbody::kNoId) return;
    rigid_.remove(rb.bodyId_);
    bodyOwner_[rb.bodyId_] = nullptr;
    rb.bodyId_ = Rigidbody::kNoId;
    swapRemove(bodies_, rb.index_, &Rigidbody::index_);
    for (Collider* c : std::vector<Collider*>(rb.parts_)) detachPart(*c);
    for (Collider* c : rb.carried_) c->carrier_ = nullptr;
    rb.carried_.clear();
    rb.partShapes_.clear();
    // Its colliders become static solids or parts of a body further up; a dying entity's are
    // left alone (they unregister next).
    if (rb.entity().pendingDestroy()) return;
    for (Collider* c : rb.entity().getComponentsInChildren<Collider>(true)) {
        if (c->triggerId_ != Collider::kNoId && !c->entity().pendingDestroy()) resolve(*c);
    }
}

void PhysicsSystem::applySettings(Rigidbody& rb) {
    if (rb.bodyId_ == Rigidbody::kNoId) return;
    const BodySettings s = rb.settingsFromFields();
    if (s == rb.applied_) return;
    rb.applied_ = s;
    rigid_.setSettings(rb.bodyId_, s);
}

Rigidbody* PhysicsSystem::liveBodyFor(const Collider& c) const {
    for (const Entity* e = &c.entity(); e;) {
        for (const auto& comp : e->components()) {
            auto* rb = componentAs<Rigidbody>(comp.get());
            if (rb && rb->bodyId_ != Rigidbody::kNoId) return rb;
        }
        const Transform* parent = e->transform().parent();
        e = parent ? &parent->entity() : nullptr;
    }
    return nullptr;
}

// Puts a collider where it belongs: a trigger only in the trigger space, a solid also in the
// dynamics world, as part of the nearest body or else as a static solid.
void PhysicsSystem::resolve(Collider& c) {
    Rigidbody* rb = liveBodyFor(c);
    triggers_.setGroup(c.triggerId_, (rb ? rb->entity() : c.entity()).id().index + 1);
    setCarrier(c, rb);
    Rigidbody* wantBody = c.isTrigger ? nullptr : rb;
    if (c.body_ != wantBody) {
        if (c.body_) detachPart(c);
        if (wantBody) attachPart(c, *wantBody);
    }
    const bool wantStatic = !c.isTrigger && !rb;
    if (wantStatic && !c.static_) addStatic(c);
    if (!wantStatic && c.static_) removeStatic(c);
}

void PhysicsSystem::setCarrier(Collider& c, Rigidbody* rb) {
    if (c.carrier_ == rb) return;
    if (Rigidbody* old = c.carrier_) old->carried_.erase(std::remove(old->carried_.begin(), old->carried_.end(), &c), old->carried_.end());
    if (rb) rb->carried_.push_back(&c);
    c.carrier_ = rb;
}

void PhysicsSystem::attachPart(Collider& c, Rigidbody& rb) {
    rb.parts_.push_back(&c);
    rb.partsDirty_ = true;
    c.body_ = &rb;
    c.partPoseAt_ = 0;  // a pose kept in another body's frame says nothing about this one
}

void PhysicsSystem::detachPart(Collider& c) {
    Rigidbody& rb = *c.body_;
    rb.parts_.erase(std::remove(rb.parts_.begin(), rb.parts_.end(), &c), rb.parts_.end());
    rb.partsDirty_ = true;
    c.body_ = nullptr;
}

// A static solid joins the dynamics world at the next step if a dynamic body is within reach.
void PhysicsSystem::addStatic(Collider& c) {
    c.static_ = true;
    c.staticIndex_ = statics_.size();
    statics_.push_back(&c);
}

void PhysicsSystem::removeStatic(Collider& c) {
    if (c.staticId_ != Collider::kNoId) leaveDynamics(c);
    c.static_ = false;
    swapRemove(statics_, c.staticIndex_, &Collider::staticIndex_);
}

void PhysicsSystem::enterDynamics(Collider& c, const WorldShape& shape) {
    c.staticShape_ = shape;
    c.staticId_ = rigid_.addStatic(shape);
    setAt(staticOwner_, c.staticId_, &c);
    ++staticsInDynamics_;
}

void PhysicsSystem::leaveDynamics(Collider& c) {
    rigid_.remove(c.staticId_);
    staticOwner_[c.staticId_] = nullptr;
    c.staticId_ = Collider::kNoId;
    --staticsInDynamics_;
}

std::vector<Collider*> PhysicsSystem::overlapping(const Collider& collider) const {
    std::vector<Collider*> out;
    if (collider.triggerId_ == Collider::kNoId) return out;
    for (TriggerSpace::Id id : triggers_.partnersOf(collider.triggerId_)) out.push_back(triggerOwner_[id]);
    return out;
}

void PhysicsSystem::sceneUnloaded() {
    leaveNow_.clear();
    leaveLater_.clear();
    fallenBelow_ = std::numeric_limits<float>::infinity();
}

// ---------------------------------------------------------------- the step

// The colliders of one entity follow each other in the walks over colliders: the pose worked
// out for the first serves the others while nothing on the way up has changed since.
const Pose& PhysicsSystem::poseOf(Collider& c) { return poseOf(c, c.transform().lastChangeAbove()); }

// `changed` is the collider's transform's lastChangeAbove().
const Pose& PhysicsSystem::poseOf(Collider& c, uint64_t changed) {
    const Transform& t = c.transform();
    if (changed > c.poseAt_) {
        if (&t != lastPosed_ || changed > lastPosedAt_) {
            lastPose_ = Pose::world(t);
            lastPosed_ = &t;
            lastPosedAt_ = Transform::changeClock();
        }
        c.pose_ = lastPose_;
        c.poseAt_ = Transform::changeClock();
    }
    return c.pose_;
}

const Pose& PhysicsSystem::poseOf(Rigidbody& rb) {
    if (rb.transform().lastChangeAbove() > rb.poseAt_) {
        rb.pose_ = Pose::world(rb.transform());
        rb.poseAt_ = Transform::changeClock();
    }
    return rb.pose_;
}

// The collider's own fields (size, radius, centre) are read every time: only the pose is kept.
WorldShape PhysicsSystem::shapeOf(Collider& c) { return c.shapeIn(poseOf(c)); }

// Most colliders rest from step to step (track pieces, a standing crowd, a body asleep): their
// shape is kept while neither a transform on the way up nor one of their own fields changed.
// True when the shape was worked out again (the trigger space is given it then).
bool PhysicsSystem::syncShape(Collider& c) {
    const Collider::ShapeFields fields = c.shapeFields();
    const uint64_t changed = c.transform().lastChangeAbove();
    if (c.shapeSynced_ && changed <= c.syncedAt_ && fields == c.syncedFields_) return false;
    c.syncedShape_ = c.shapeIn(poseOf(c, changed));
    c.syncedFields_ = fields;
    c.syncedAt_ = Transform::changeClock();
    c.shapeSynced_ = true;
    return true;
}

void PhysicsSystem::fixedStep(float dt) {
    syncBeforeStep(dt);
    rigid_.step(dt);
    restFallenBodies();
    writeBackBodies();
    syncCarriedShapes();
    triggers_.step();

    exits_.clear();
    enters_.clear();
    collisions_.clear();
    for (const TriggerSpace::Pair& p : triggers_.exited()) {
        exits_.push_back({triggerOwner_[p.a], triggerOwner_[p.b], p.a, p.b});
    }
    for (const TriggerSpace::Pair& p : triggers_.entered()) {
        enters_.push_back({triggerOwner_[p.a], triggerOwner_[p.b], p.a, p.b});
    }
    for (const RigidSpace::Contact& contact : rigid_.contactsEntered()) {
        Collider* a = colliderOfContact(contact.a, contact.partA);
        Collider* b = colliderOfContact(contact.b, contact.partB);
        if (a && b) collisions_.push_back({a, b, a->triggerId_, b->triggerId_, contact});
    }
    dispatch();
}

void PhysicsSystem::syncBeforeStep(float dt) {
    for (Collider* c : colliders_) {
        if (c->isTrigger == c->lastTrigger_) continue;
        c->lastTrigger_ = c->isTrigger;
        triggers_.setTrigger(c->triggerId_, c->isTrigger);
        resolve(*c);
    }
    for (Rigidbody* rb : bodies_) {
        applySettings(*rb);
        const Pose& pose = poseOf(*rb);  // before its parts: those on its own entity reuse the walk up
        syncBodyParts(*rb);
        rb->movesInStep_ = !rb->applied_.kinematic || rb->hasMovePosition_ || rb->hasMoveRotation_;
        bool moved = pose.position != rb->syncedPosition_ || pose.rotation != rb->syncedRotation_;
        glm::vec3 position = pose.position;
        glm::quat rotation = pose.rotation;
        if (rb->hasMovePosition_) position = rb->movePosition_, moved = true;
        if (rb->hasMoveRotation_) rotation = rb->moveRotation_, moved = true;
        if (moved) {
            rigid_.setPose(rb->bodyId_, position, rotation);
            rb->syncedPosition_ = pose.position;
            rb->syncedRotation_ = pose.rotation;
        }
        rb->sleptBefore_ = !rb->applied_.kinematic && !rigid_.awake(rb->bodyId_);
    }
    syncStatics(dt);
}

// Colliders that no body moves during the step get their trigger shapes here, once, in one walk
// (a member's volumes one after the other); static solids within reach of a dynamic body are
// placed in the dynamics world.
void PhysicsSystem::syncStatics(float dt) {
    bodyReach_.clear();
    for (Rigidbody* rb : bodies_) {
        if (rb->applied_.kinematic || rb->parts_.empty()) continue;
        Bounds b = rigid_.bounds(rb->bodyId_);
        const glm::vec3 travel = glm::abs(rigid_.velocity(rb->bodyId_)) * (2.0f * dt) + glm::vec3(kStaticReach);
        b.min -= travel;
        b.max += travel;
        bodyReach_.push_back(b);
    }
    if (!bodyReach_.empty()) {
        glm::vec3 lo = bodyReach_[0].min, hi = bodyReach_[0].min;
        for (const Bounds& b : bodyReach_) lo = glm::min(lo, b.min), hi = glm::max(hi, b.min);
        const glm::vec3 spread = hi - lo;
        reachAxis_ = spread.x > spread.y ? (spread.x > spread.z ? 0 : 2) : (spread.y > spread.z ? 1 : 2);
        const int axis = reachAxis_;
        std::sort(bodyReach_.begin(), bodyReach_.end(), [axis](const Bounds& x, const Bounds& y) { return x.min[axis] < y.min[axis]; });
        longestReach_ = 0.0f;
        allReach_ = bodyReach_[0];
        for (const Bounds& b : bodyReach_) {
            longestReach_ = std::max(longestReach_, b.max[axis] - b.min[axis]);
            allReach_.min = glm::min(allReach_.min, b.min);
            allReach_.max = glm::max(allReach_.max, b.max);
        }
    }
    const bool anyReach = !bodyReach_.empty() || staticsInDynamics_ > 0;
    for (Collider* c : colliders_) {
        if (c->carrier_ && c->carrier_->movesInStep_) continue;  // after the step
        if (syncShape(*c)) triggers_.setShape(c->triggerId_, c->syncedShape_);
        if (!c->static_ || !anyReach) continue;
        const WorldShape& s = c->syncedShape_;
        const bool near = withinBodyReach(triggers_.geometry(c->triggerId_));
        if (c->staticId_ == Collider::kNoId) {
            if (near) enterDynamics(*c, s);
            continue;
        }
        if (!near) {
            leaveDynamics(*c);
            continue;
        }
        if (s == c->staticShape_) continue;
        WorldShape moved = c->staticShape_;
        moved.center = s.center;
        moved.rotation = s.rotation;
        if (moved == s) {
            rigid_.setPose(c->staticId_, s.center, s.rotation);
        } else {
            rigid_.setStaticShape(c->staticId_, s);
        }
        c->staticShape_ = s;
    }
}

bool PhysicsSystem::withinSomeBodyReach(const ShapeGeometry& g) const {
    const Bounds box{g.aabbMin, g.aabbMax};
    const int axis = reachAxis_;
    auto it = std::lower_bound(bodyReach_.begin(), bodyReach_.end(), box.min[axis] - longestReach_,
                               [axis](const Bounds& b, float v) { return b.min[axis] < v; });
    for (; it != bodyReach_.end() && it->min[axis] <= box.max[axis]; ++it) {
        if (it->intersects(box)) return true;
    }
    return false;
}

// A part's pose in its body's frame holds while nothing from the part up to the top changed, and
// for a part on the body's own entity (its pose there is the world scale alone) also while only
// that entity moved or turned: the body's own write-back moves it every step.
bool PhysicsSystem::partPoseCurrent(const Collider& c, const Rigidbody& rb) {
    if (c.partPoseAt_ == 0) return false;
    const Transform& t = c.transform();
    if (t.lastChangeAbove() <= c.partPoseAt_) return true;
    if (&t != &rb.transform()) return false;
    const Transform* up = t.parent();
    const glm::vec3 scale = t.localScale();
    return (!up || up->lastChangeAbove() <= c.partPoseAt_) &&
           std::memcmp(&scale, &c.partLocalScale_, sizeof scale) == 0;  // bit for bit, as the pose was made
}

// True while every part's shape in the body is the one the body was given: no part's pose in the
// body changed (a resting kinematic body, a moving dynamic one) and none of a part's own fields.
bool PhysicsSystem::partsUnchanged(const Rigidbody& rb) {
    if (rb.partsDirty_) return false;
    for (const Collider* c : rb.parts_) {
        if (!partPoseCurrent(*c, rb) || !(c->shapeFields() == c->partFields_)) return false;
    }
    return true;
}

void PhysicsSystem::syncBodyParts(Rigidbody& rb) {
    if (partsUnchanged(rb)) return;
    partScratch_.clear();
    for (Collider* c : rb.parts_) {
        if (!partPoseCurrent(*c, rb)) {
            c->partPose_ = Pose::relativeTo(c->transform(), rb.transform());
            c->partPoseAt_ = Transform::changeClock();
            c->partLocalScale_ = c->transform().localScale();
        }
        c->partFields_ = c->shapeFields();
        partScratch_.push_back(c->shapeIn(c->partPose_));
    }
    if (!rb.partsDirty_ && partScratch_ == rb.partShapes_) return;
    rigid_.setParts(rb.bodyId_, partScratch_);
    rb.partShapes_ = partScratch_;
    rb.partsDirty_ = false;
}

void PhysicsSystem::restFallenBodies() {
    if (rigid_.gravity().y > 0.0f) return;  // what falls, falls up: nothing leaves below
    bool lowestFresh = false;
    for (Rigidbody* rb : bodies_) {
        const RigidSpace::Id id = rb->bodyId_;
        if (rb->applied_.kinematic || !rigid_.awake(id) || rigid_.velocity(id).y > 0.0f) continue;
        const float top = rb->parts_.empty() ? rigid_.position(id).y : rigid_.bounds(id).max.y;
        if (top >= fallenBelow_) continue;
        if (!lowestFresh) {
            fallenBelow_ = lowestVolume() - kFallenDepth;
            lowestFresh = true;
        }
        // With no volume at all there is no world to leave.
        if (top < fallenBelow_ && std::isfinite(fallenBelow_)) rigid_.rest(id);
    }
}

// The bottom of the colliders that stay where they are unless moved: static, kinematic and trigger
// volumes, as the trigger space last had them.
float PhysicsSystem::lowestVolume() const {
    float lowest = std::numeric_limits<float>::infinity();
    for (const Collider* c : colliders_) {
        if (c->carrier_ && !c->carrier_->applied_.kinematic) continue;
        lowest = std::min(lowest, triggers_.geometry(c->triggerId_).aabbMin.y);
    }
    return lowest;
}

void PhysicsSystem::writeBackBodies() {
    for (Rigidbody* rb : bodies_) {
        const bool moveOrdered = rb->hasMovePosition_ || rb->hasMoveRotation_;
        const bool sleptThrough = rb->sleptBefore_ && !rigid_.awake(rb->bodyId_);  // not moved
        // A body still outside the world has no pose of its own to give.
        if (((!rb->applied_.kinematic && !sleptThrough) || moveOrdered) && rigid_.placed(rb->bodyId_)) {
            Transform& t = rb->transform();
            t.setPose(rigid_.position(rb->bodyId_), rigid_.rotation(rb->bodyId_));
            const Pose& pose = poseOf(*rb);
            rb->syncedPosition_ = pose.position;
            rb->syncedRotation_ = pose.rotation;
        }
        rb->hasMovePosition_ = false;
        rb->hasMoveRotation_ = false;
    }
}

void PhysicsSystem::syncCarriedShapes() {
    for (Rigidbody* rb : bodies_) {
        if (!rb->movesInStep_) continue;
        // The body's pose, kept since it was written back, serves the volumes on its own entity.
        lastPose_ = poseOf(*rb);
        lastPosed_ = &rb->transform();
        lastPosedAt_ = rb->poseAt_;
        for (Collider* c : rb->carried_) {
            if (syncShape(*c)) triggers_.setShape(c->triggerId_, c->syncedShape_);
        }
    }
}

Collider* PhysicsSystem::colliderOfContact(RigidSpace::Id id, int part) const {
    if (id < bodyOwner_.size() && bodyOwner_[id]) {
        const std::vector<Collider*>& parts = bodyOwner_[id]->parts_;
        if (parts.empty()) return nullptr;
        return part >= 0 && part < static_cast<int>(parts.size()) ? parts[part] : parts[0];
    }
    return id < staticOwner_.size() ? staticOwner_[id] : nullptr;
}

// ---------------------------------------------------------------- events

bool PhysicsSystem::live(const Collider* c, TriggerSpace::Id id) const { return c->triggerId_ == id; }

// Whether the pair's entry has been (or is being) raised: both sides of an entry are always
// told, so a pair at the cursor counts as seen.
bool PhysicsSystem::entryRaised(const TriggerSpace::Pair& pair) const {
    auto it = std::lower_bound(enters_.begin(), enters_.end(), pair, [](const TriggerEvent& e, const TriggerSpace::Pair& p) {
        return e.ia != p.a ? e.ia < p.a : e.ib < p.b;
    });
    if (it == enters_.end() || it->ia != pair.a || it->ib != pair.b) return true;  // entered in an earlier step
    return it - enters_.begin() <= enterCursor_;
}

template <class F>
void PhysicsSystem::deliver(Collider& self, F&& call) {
    std::vector<ObjectId> receivers;
    for (const auto& comp : self.entity().components()) receivers.push_back(comp->id());
    const Rigidbody* rb = liveBodyFor(self);
    if (rb && &rb->entity() != &self.entity()) {
        for (const auto& comp : rb->entity().components()) receivers.push_back(comp->id());
    }
    for (ObjectId id : receivers) {
        Component* comp = world().componentAt(id);
        if (comp && comp->isActiveAndEnabled()) call(*comp);
    }
}

void PhysicsSystem::raiseTrigger(Collider& self, Collider& other, bool enter) {
    if (enter) {
        deliver(self, [&](Component& comp) { comp.OnTriggerEnter(other); });
    } else {
        deliver(self, [&](Component& comp) { comp.OnTriggerExit(other); });
    }
}

void PhysicsSystem::raiseCollision(Collider& self, Collider& other, const RigidSpace::Contact& contact, bool selfIsA) {
    Collision collision;
    collision.entity = &other.entity();
    collision.collider = &other;
    collision.rigidbody = other.body_;
    collision.point = contact.point;
    collision.normal = selfIsA ? contact.normal : -contact.normal;
    deliver(self, [&](Component& comp) { comp.OnCollisionEnter(collision); });
}

void PhysicsSystem::deliverLeaveExits(std::vector<LeaveExit>& queue) {
    for (const LeaveExit& le : queue) {
        Collider* left = le.left.get();
        Collider* receiver = le.receiver.get();
        if (!left || !receiver || receiver->triggerId_ == Collider::kNoId) continue;
        raiseTrigger(*receiver, *left, false);
    }
}

void PhysicsSystem::dispatch() {
    dispatching_ = true;
    enterCursor_ = -1;
    std::vector<LeaveExit> earlier;
    earlier.swap(leaveLater_);
    deliverLeaveExits(earlier);

    // Each event goes to both sides of its pair once its sides are decided at its start; what a
    // callback disables affects the later events only.
    for (const TriggerEvent& e : exits_) {
        const bool toA = live(e.a, e.ia);
        const bool toB = live(e.b, e.ib);
        if (toA) raiseTrigger(*e.a, *e.b, false);
        if (toB) raiseTrigger(*e.b, *e.a, false);
    }
    for (size_t i = 0; i < enters_.size(); ++i) {
        const TriggerEvent& e = enters_[i];
        enterCursor_ = static_cast<long>(i);
        if (!live(e.a, e.ia) || !live(e.b, e.ib)) continue;
        raiseTrigger(*e.a, *e.b, true);
        raiseTrigger(*e.b, *e.a, true);
    }
    enterCursor_ = static_cast<long>(enters_.size());
    for (const CollisionEvent& e : collisions_) {
        if (!live(e.a, e.ia) || !live(e.b, e.ib)) continue;
        raiseCollision(*e.a, *e.b, e.contact, true);
        raiseCollision(*e.b, *e.a, e.contact, false);
    }
    while (!leaveNow_.empty()) {
        std::vector<LeaveExit> now;
        now.swap(leaveNow_);
        deliverLeaveExits(now);
    }
    dispatching_ = false;
}

}  // namespace eng
