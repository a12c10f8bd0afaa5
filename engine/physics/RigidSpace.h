#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/Bounds.h"
#include "engine/physics/Overlap.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/WorldShape.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btSequentialImpulseConstraintSolver;

namespace eng {

// Solid bodies in Bullet's dynamics world, independent of entities: dynamic and kinematic
// bodies made of box, sphere and capsule parts, and static solids. step() advances the world
// by one fixed step and lists the pairs that started touching.
//
// Rules:
// - A pair touches when its contact manifold has a point at distance <= 0.001; it is reported
//   once in contactsEntered() and counts as touching until their shapes are more than 0.02
//   apart (Bullet drops and rebuilds manifolds of resting contacts; this keeps them one contact).
//   Only pairs with a dynamic body collide (kinematic or static against static give nothing).
// - A kinematic body's new pose (setPose) is reached during the next step, with the velocity
//   that takes it there, so it pushes dynamic bodies; a dynamic body's setPose teleports it.
// - A removed id is not reused before the following step() has run.
// - A dynamic body that has stayed nearly still for a while sleeps: it is not solved until a
//   kinematic body touches it, code sets its velocity, force, pose or settings, or a static solid
//   near it moves, changes or is removed (or a body near it is removed). A kinematic body not
//   given a pose for a step rests like a static solid (Bullet skips it) until it is given one.
//   A static solid's bounds are updated when it is set, not again every step.
// - Poses, shapes, velocities and forces outside WorldBounds (not finite, too far, too big or
//   too fast) are refused with one log line: the object keeps what it had. An object added with
//   such a pose stays out of the dynamics world (placed() is false) until it gets a good one.
class RigidSpace {
public:
    using Id = uint32_t;
    struct Contact {
        Id a = 0;  // a < b
        Id b = 0;
        int partA = -1;  // index of the touching part of a body, -1 for a static solid
        int partB = -1;
        glm::vec3 point{0.0f};   // world point midway between the two surfaces
        glm::vec3 normal{0.0f};  // unit normal pointing from b toward a
    };

    // `fixedStep` is the step length drag is converted for (a step of another length converts again).
    explicit RigidSpace(float fixedStep = 0.02f);
    ~RigidSpace();
    RigidSpace(const RigidSpace&) = delete;
    RigidSpace& operator=(const RigidSpace&) = delete;

    // `parts` are placed in the body's own frame (centre and rotation relative to the body);
    // a body without parts moves but touches nothing.
    Id addBody(const BodySettings& settings, const glm::vec3& position, const glm::quat& rotation,
               const std::vector<WorldShape>& parts);
    // A solid that never moves by itself; `shape` is in world space.
    Id addStatic(const WorldShape& shape);
    void remove(Id id);

    void setParts(Id id, const std::vector<WorldShape>& parts);
    void setStaticShape(Id id, const WorldShape& shape);
    void setSettings(Id id, const BodySettings& settings);
    const BodySettings& settings(Id id) const;
    void setPose(Id id, const glm::vec3& position, const glm::quat& rotation);
    glm::vec3 position(Id id) const;
    glm::quat rotation(Id id) const;
    void setVelocity(Id id, const glm::vec3& velocity);
    glm::vec3 velocity(Id id) const;
    void setAngularVelocity(Id id, const glm::vec3& velocity);
    glm::vec3 angularVelocity(Id id) const;
    void addForce(Id id, const glm::vec3& force, ForceMode mode);

    // The object's world bounds where it is now (zero bounds for an unknown id).
    Bounds bounds(Id id) const;
    // False while a dynamic body sleeps (kinematic bodies count as awake).
    bool awake(Id id) const;
    // Puts a dynamic body to sleep at once, still, as if it had rested for a while; it wakes as
    // any sleeping body does.
    void rest(Id id);

    void setGravity(const glm::vec3& gravity);
    glm::vec3 gravity() const;

    void step(float dt);
    const std::vector<Contact>& contactsEntered() const { return entered_; }
    bool touching(Id a, Id b) const;

    bool valid(Id id) const { return id < objects_.size() && objects_[id].alive; }
    bool isBody(Id id) const { return valid(id) && objects_[id].body; }
    bool placed(Id id) const { return valid(id) && objects_[id].placed; }
    size_t objectCount() const { return liveCount_; }
    btDiscreteDynamicsWorld& dynamicsWorld() { return *world_; }

private:
    // Bullet objects are owned by hand (created and freed in RigidSpace.cpp).
    struct Object {
        btCollisionObject* object = nullptr;  // a btRigidBody for bodies
        btCollisionShape* shape = nullptr;    // compound for bodies, the primitive for statics
        std::vector<btCollisionShape*> parts;
        std::vector<WorldShape> partShapes;  // body frame for bodies, world for a static
        BodySettings settings;
        bool alive = false;
        bool body = false;
        bool placed = true;          // in the dynamics world: it has had a pose within bounds
        bool refusedPose = false;    // the last pose or shape was refused (told once)
        bool refusedMotion = false;  // the last velocity or force was refused (told once)
        bool posed = false;  // a kinematic body given a pose since the last step
        std::vector<ShapeGeometry> grown;  // its parts grown by half the separation gap, at grownAt
        uint64_t grownAt = 0;
    };
    struct Touch {
        uint64_t key;
        bool touchingNow;
        bool hasPoints;
        Contact contact;
        float depth;
    };
    bool acceptPose(Id id, bool ok, const char* what, const glm::vec3& value);
    bool acceptMotion(Id id, bool ok, const char* what, const glm::vec3& value);
    void place(Id id, const glm::vec3& position, const glm::quat& rotation);
    void freeShapes(Object& o);
    void buildBodyShape(Object& o, const std::vector<WorldShape>& parts);
    void applySettings(Object& o);
    void wakeBodiesNear(const Bounds& near) { wakeBodiesNear(near, near); }
    // Wakes the bodies near either of two places (where a solid was and is) in one walk.
    void wakeBodiesNear(const Bounds& was, const Bounds& now);
    void readContacts();
    bool withinSeparationGap(Id a, Id b);
    const std::vector<ShapeGeometry>& grownWorldParts(Id id);
    btRigidBody* rigid(Id id) const;
    Id allocate();

    float fixedStep_;
    std::unique_ptr<btCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::vector<Object> objects_;
    std::vector<Id> free_;
    std::vector<Id> freeAfterStep_;
    std::vector<Id> dynamic_;  // dynamic bodies, any order
    std::vector<uint64_t> touching_;  // sorted pair keys
    std::vector<Touch> scratch_;
    std::vector<uint64_t> nextTouching_;
    std::vector<Contact> entered_;
    uint64_t contactReads_ = 0;  // readContacts() calls: objects' grown parts hold for one
    size_t liveCount_ = 0;
};

}  // namespace eng
