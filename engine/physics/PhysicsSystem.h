#pragma once
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/core/WorldSystem.h"
#include "engine/physics/Pose.h"
#include "engine/physics/RigidSpace.h"
#include "engine/physics/TriggerSpace.h"

namespace eng {

class Collider;
class Component;
class Rigidbody;
struct Collision;

// The world's physics (get it with world.system<PhysicsSystem>()). Once per physics step, after
// every FixedUpdate, it moves static solids and bodies that code moved, steps the dynamics world
// by the fixed step, writes dynamic bodies' poses back to their transforms, re-tests the trigger
// volumes that moved and raises the events.
//
// Static solids (solid colliders without a body) are often moved by their transforms by the
// hundred (a crowd's members). Only dynamic bodies collide with them, so a static solid is in the
// dynamics world only while it is within reach of a dynamic body (kStaticReach around its bounds,
// plus what it can travel in a step); the others live in the trigger space alone.
//
// Events and the rules the game relies on:
// - Trigger events: a pair of colliders of which at least one is a trigger raises
//   OnTriggerEnter when they start to overlap and OnTriggerExit when they stop. Touching counts.
//   Colliders moved by their transform (no body needed) raise them against resting volumes and
//   against each other. Colliders of one entity, or of one body, never pair, nor do colliders
//   of one pair group (Collider::pairGroup).
// - Collision events: two solid colliders of which one belongs to a dynamic body raise
//   OnCollisionEnter once when they start touching, and again only after they have separated.
//   Kinematic and static solids touching each other raise nothing. There is no collision exit.
// - Receivers: every enabled component of an active entity on each side: the entity carrying
//   the collider and, when the collider moves with a body on an ancestor, that body's entity.
//   `other` (or Collision) names the other side's collider.
// - Order within a step: exits, then entries, then collision entries, each list in a fixed
//   order; for each pair the first side's components, then the other's.
// - Enabling a collider, activating its entity or spawning one inside another volume raises
//   the entry at the next physics step (never at once).
// - Each event goes to both sides of its pair: a callback that disables a collider does not
//   keep the other side of the same event from hearing it.
// - Disabling a collider (or deactivating its entity) ends its pairs. It takes part in no
//   further events of that step: entries still due for it are dropped on both sides, exits still
//   due go only to the other side. Every pair whose entry had been raised gives one
//   OnTriggerExit to the other side, naming the disabled collider: at the end of the current
//   step's events when it was disabled inside a physics callback, else at the start of the next
//   step's events.
// - Destroying a collider or its entity ends its pairs silently: no exit on either side.
//   Destruction takes effect at the end of the frame; until then the collider still counts (a
//   collider disabled and then destroyed before the next step gives no exit).
// - Moves are sampled once per step: a volume that jumps across another between two steps
//   raises nothing.
// - A dynamic body that has fallen out of the world (wholly kFallenDepth below the lowest
//   collider that no dynamic body carries, and not rising) has nothing left to meet: it falls
//   asleep where it is, and its entity stays. It wakes as any sleeping body does.
class PhysicsSystem : public WorldSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    // How far from a dynamic body's bounds static solids are kept in the dynamics world.
    static constexpr float kStaticReach = 0.5f;
    // How far below everything else a falling body has left the world: out of reach and out of sight.
    static constexpr float kFallenDepth = 300.0f;

    int order() const override { return -10; }
    void fixedStep(float dt) override;
    void sceneUnloaded() override;

    void setGravity(const glm::vec3& gravity) { rigid_.setGravity(gravity); }
    glm::vec3 gravity() const { return rigid_.gravity(); }
    // The colliders overlapping `collider` as of the last step.
    std::vector<Collider*> overlapping(const Collider& collider) const;
    // True while events are being raised.
    bool dispatching() const { return dispatching_; }

    TriggerSpace& triggerSpace() { return triggers_; }
    RigidSpace& rigidSpace() { return rigid_; }

    // Called by the components.
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    // Hands changed Rigidbody fields to the dynamics world now.
    void applySettings(Rigidbody& rb);

private:
    struct TriggerEvent {
        Collider* a;
        Collider* b;
        TriggerSpace::Id ia;
        TriggerSpace::Id ib;
    };
    struct CollisionEvent {
        Collider* a;
        Collider* b;
        TriggerSpace::Id ia;
        TriggerSpace::Id ib;
        RigidSpace::Contact contact;
    };
    struct LeaveExit {
        Ref<Collider> left;
        Ref<Collider> receiver;
    };

    Rigidbody* liveBodyFor(const Collider& c) const;
    void resolve(Collider& c);
    void attachPart(Collider& c, Rigidbody& rb);
    void detachPart(Collider& c);
    void addStatic(Collider& c);
    void removeStatic(Collider& c);

    void syncBeforeStep(float dt);
    void syncStatics(float dt);
    // Most solids are far from every body: that much is told here, without a call.
    bool withinBodyReach(const ShapeGeometry& g) const {
        return !bodyReach_.empty() && allReach_.intersects(Bounds{g.aabbMin, g.aabbMax}) && withinSomeBodyReach(g);
    }
    bool withinSomeBodyReach(const ShapeGeometry& g) const;
    void enterDynamics(Collider& c, const WorldShape& shape);
    void leaveDynamics(Collider& c);
    static bool partPoseCurrent(const Collider& c, const Rigidbody& rb);
    bool partsUnchanged(const Rigidbody& rb);
    void syncBodyParts(Rigidbody& rb);
    void restFallenBodies();
    float lowestVolume() const;
    void writeBackBodies();
    void syncCarriedShapes();
    void setCarrier(Collider& c, Rigidbody* rb);
    // World poses and shapes, worked out again only when a transform on the way up changed.
    const Pose& poseOf(Collider& c);
    const Pose& poseOf(Collider& c, uint64_t changed);
    const Pose& poseOf(Rigidbody& rb);
    WorldShape shapeOf(Collider& c);
    bool syncShape(Collider& c);
    Collider* colliderOfContact(RigidSpace::Id id, int part) const;

    void dispatch();
    bool live(const Collider* c, TriggerSpace::Id id) const;
    bool entryRaised(const TriggerSpace::Pair& pair) const;
    void raiseTrigger(Collider& self, Collider& other, bool enter);
    void raiseCollision(Collider& self, Collider& other, const RigidSpace::Contact& contact, bool selfIsA);
    void deliverLeaveExits(std::vector<LeaveExit>& queue);
    template <class F>
    void deliver(Collider& self, F&& call);

    TriggerSpace triggers_;
    RigidSpace rigid_;
    std::vector<Collider*> colliders_;
    std::vector<Collider*> statics_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> triggerOwner_;  // by trigger id
    std::vector<Collider*> staticOwner_;   // by rigid id
    std::vector<Rigidbody*> bodyOwner_;    // by rigid id

    bool dispatching_ = false;
    std::vector<TriggerEvent> exits_;
    std::vector<TriggerEvent> enters_;
    std::vector<CollisionEvent> collisions_;
    long enterCursor_ = -1;  // entries up to it have been raised
    std::vector<LeaveExit> leaveNow_;    // raised at the end of this step's events
    std::vector<LeaveExit> leaveLater_;  // raised at the start of the next step's events
    std::vector<WorldShape> partScratch_;
    std::vector<Bounds> bodyReach_;  // dynamic bodies' reach this step, sorted by min on reachAxis_
    int reachAxis_ = 0;
    float longestReach_ = 0.0f;      // on reachAxis_
    Bounds allReach_;                // bounds of every body's reach
    size_t staticsInDynamics_ = 0;
    // Where falling bodies leave the world, from the lowest volume when it was last worked out:
    // again only when a body falls past it, since volumes may have moved since.
    float fallenBelow_ = std::numeric_limits<float>::infinity();
    // The last world pose worked out for a collider, of transform lastPosed_ at lastPosedAt_
    // (Transform::changeClock); a transform made since then always has later changes.
    const Transform* lastPosed_ = nullptr;
    uint64_t lastPosedAt_ = 0;
    Pose lastPose_;
    std::map<std::string, uint32_t> pairGroups_;  // pair group name -> trigger-space pair filter
};

}  // namespace eng
