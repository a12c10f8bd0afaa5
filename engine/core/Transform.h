#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Handle.h"

namespace eng {

class World;

enum class Space { Self, World };

// Euler angles in degrees, applied Z first, then X, then Y (yaw last), as the game's level data expects.
glm::quat quatFromEuler(const glm::vec3& degrees);
glm::vec3 eulerFromQuat(const glm::quat& q);  // each angle in [0, 360)

// Position, rotation and scale of an entity, relative to its parent. Part of every entity.
class Transform {
public:
    explicit Transform(Entity& owner) : owner_(&owner) {}

    Entity& entity() const { return *owner_; }

    // Local values (relative to the parent).
    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p) { localPosition_ = p, touch(); }
    void setLocalRotation(const glm::quat& q) { localRotation_ = glm::normalize(q), touch(); }
    void setLocalScale(const glm::vec3& s) { localScale_ = s, touch(); }
    glm::vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(const glm::vec3& deg) { localRotation_ = quatFromEuler(deg), touch(); }

    // World values. Inline for a root, which most of a crowd's members are: hot loops ask them.
    glm::vec3 position() const {
        const Transform* p = parent();
        return p ? positionUnder(*p) : localPosition_;
    }
    glm::quat rotation() const {
        const Transform* p = parent();
        return p ? rotationUnder(*p) : localRotation_;
    }
    glm::vec3 lossyScale() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    // setPosition and setRotation in one, with one walk up for the parent's pose.
    void setPose(const glm::vec3& p, const glm::quat& q);
    glm::vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(const glm::vec3& deg) { setRotation(quatFromEuler(deg)); }

    glm::vec3 forward() const;  // +z of this transform in world space
    glm::vec3 right() const;    // +x
    glm::vec3 up() const;       // +y

    void translate(const glm::vec3& delta, Space space = Space::Self);
    void rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
    void rotateEuler(const glm::vec3& degrees, Space space = Space::Self);
    void lookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 transformDirection(const glm::vec3& local) const;
    glm::vec3 inverseTransformDirection(const glm::vec3& world) const;

    // Hierarchy. The parent is kept while no link can have changed (inline: hot loops ask it).
    Transform* parent() const { return parentSeenAt_ == linksEpoch_ ? parentSeen_ : resolveParent(); }
    // Re-parents; with keepWorld the world pose stays the same. Null parent moves to the root.
    void setParent(Transform* parent, bool keepWorld = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;                 // null when out of range or destroyed
    Transform* find(const std::string& name) const;    // direct child by name; "a/b" walks down
    int siblingIndex() const;
    bool isChildOf(const Transform& other) const;
    const std::vector<EntityRef>& children() const { return children_; }

    // Change stamps, for caches of world poses: every change of any transform (its local values or
    // its parent) takes the next tick of one clock. A world pose worked out at changeClock() is still
    // right while lastChangeAbove() (this transform's last change or an ancestor's) is no later.
    static uint64_t changeClock() { return clock_; }
    // Inline while the clock stands still: physics asks it of every collider each step.
    uint64_t lastChangeAbove() const { return aboveClock_ == clock_ ? aboveAt_ : workOutChangeAbove(); }
    // Also ticks the clock where a parent chain can end without a transform changing (an entity
    // destroyed, another world made current).
    static void chainsMayHaveChanged() { ++clock_, ++linksEpoch_; }

private:
    friend class World;
    friend class Entity;
    void touch() { changedAt_ = ++clock_; }
    uint64_t workOutChangeAbove() const;
    glm::vec3 positionUnder(const Transform& parent) const;
    glm::quat rotationUnder(const Transform& parent) const;
    Transform* resolveParent() const;
    void worldPose(glm::vec3& pos, glm::quat& rot, glm::vec3& scale) const;

    static inline uint64_t clock_ = 0;
    // Ticks whenever a parent handle may resolve differently: a re-parenting, an entity destroyed,
    // another world made current.
    static inline uint64_t linksEpoch_ = 1;
    // The answers kept for walks up the hierarchy first, then the local values: with the owning
    // entity's flags they fill its first two cache lines.
    Entity* owner_;
    mutable Transform* parentSeen_ = nullptr;  // parent_ resolved in the current world as of parentSeenAt_
    mutable uint64_t parentSeenAt_ = 0;
    mutable uint64_t aboveAt_ = 0;  // lastChangeAbove() as of aboveClock_
    mutable uint64_t aboveClock_ = 0;
    uint64_t changedAt_ = ++clock_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    EntityRef parent_;
    std::vector<EntityRef> children_;
};

}  // namespace eng
