/*
 * Stores each pose relative to its parent and works out world values on demand by walking up to
 * the root; the world setters go the other way, through the inverse of the parent's pose. Two
 * static counters date the cached answers: clock_ ticks on every change and serves
 * lastChangeAbove(), while linksEpoch_ ticks when links may resolve differently and makes parent()
 * look its handle up again. Code that writes a local value or parent_ therefore has to call
 * touch(), and a new parent has to tick linksEpoch_ as well.
 */
#include "engine/core/Transform.h"

#include <cmath>

#include <glm/gtc/matrix_access.hpp>

#include "engine/core/Entity.h"
#include "engine/core/World.h"

namespace eng {
namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;

float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // Snaps angles a hair below a full turn to 0, so rounding noise such as -0.00001 does not come
    // out as nearly 360. An input of -30 gives 330.
    if (d >= 360.0f - 1e-4f) d = 0.0f;
    return d;
}

// A world point in the frame of a parent at `pos`, turned by `rot`, scaled by `scale` (a zero scale
// axis gives 0 there).
glm::vec3 localFromParent(const glm::vec3& world, const glm::vec3& pos, const glm::quat& rot, const glm::vec3& scale) {
    // Undoes the parent's pose in reverse order: offset, turn, then scale. World x 12 under an
    // unturned parent at x 10 with scale 2 gives local x 1.
    glm::vec3 d = glm::inverse(rot) * (world - pos);
    auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; };
    return {safeDiv(d.x, scale.x), safeDiv(d.y, scale.y), safeDiv(d.z, scale.z)};
}
}  // namespace

glm::quat quatFromEuler(const glm::vec3& degrees) {
    glm::quat qx = glm::angleAxis(degrees.x * kDeg, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(degrees.y * kDeg, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(degrees.z * kDeg, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 eulerFromQuat(const glm::quat& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto R = [&](int row, int col) { return m[col][row]; };
    float sx = -R(1, 2);
    // Rounding can push the sine slightly past 1, where asin would return NaN. Since asin stays
    // within 90 degrees either way, a pitch of 100 comes back as the equal rotation (80, 180,
    // 180).
    sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(R(0, 2), R(2, 2));
        z = std::atan2(R(1, 0), R(1, 1));
    } else {
        // Looking straight up or down, yaw and roll turn about the same axis, so the whole turn is
        // given to yaw: (90, 50, 20) comes back as about (90, 30, 0).
        y = std::atan2(-R(2, 0), R(0, 0));
        z = 0.0f;
    }
    return {wrapDegrees(x / kDeg), wrapDegrees(y / kDeg), wrapDegrees(z / kDeg)};
}

Transform* Transform::resolveParent() const {
    const World* w = World::current();
    Entity* p = w ? w->entityAt(parent_.id()) : nullptr;
    // A missing parent is remembered too, and the transform then acts as a root. This is a raw
    // pointer, so linksEpoch_ must tick when an entity is destroyed or parent() would return a
    // dead transform.
    parentSeen_ = p ? &p->transform() : nullptr;
    parentSeenAt_ = linksEpoch_;
    return parentSeen_;
}

// One walk from the root down gives all three world values, composed exactly as the
// one-value getters compose them.
void Transform::worldPose(glm::vec3& pos, glm::quat& rot, glm::vec3& scale) const {
    if (const Transform* p = parent()) {
        p->worldPose(pos, rot, scale);
        // Position comes first because it needs the parent's rotation and scale, which the next
        // two lines overwrite with this transform's own.
        pos = pos + rot * (scale * localPosition_);
        rot = rot * localRotation_;
        scale = scale * localScale_;
    } else {
        pos = localPosition_;
        rot = localRotation_;
        scale = localScale_;
    }
}

glm::vec3 Transform::positionUnder(const Transform& parent) const {
    glm::vec3 pos, scale;
    glm::quat rot;
    parent.worldPose(pos, rot, scale);
    return pos + rot * (scale * localPosition_);
}

glm::quat Transform::rotationUnder(const Transform& parent) const { return parent.rotation() * localRotation_; }

glm::vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    // Scales multiply axis by axis and ignore rotation, so the result is inexact for a turned
    // child under an unevenly scaled parent.
    return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(const glm::vec3& world) {
    Transform* p = parent();
    localPosition_ = p ? p->inverseTransformPoint(world) : world;
    touch();
}

void Transform::setRotation(const glm::quat& world) {
    Transform* p = parent();
    localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
    touch();
}

// The same arithmetic as the two setters, so the local values come out bit for bit the same.
void Transform::setPose(const glm::vec3& world, const glm::quat& worldRotation) {
    const Transform* p = parent();
    if (!p) {
        localPosition_ = world;
        localRotation_ = glm::normalize(worldRotation);
        touch();
        return;
    }
    glm::vec3 pos, s;
    glm::quat rot;
    p->worldPose(pos, rot, s);
    localPosition_ = localFromParent(world, pos, rot, s);
    localRotation_ = glm::normalize(glm::inverse(rot) * worldRotation);
    touch();
}

// Kept per transform while the clock stands still, so the members of one crowd walk up to
// their shared ancestors once between changes instead of once each.
uint64_t Transform::workOutChangeAbove() const {
    const Transform* p = parent();
    // The parent may answer from its own kept stamp, so the walk ends at the first ancestor
    // already asked during this clock tick.
    const uint64_t above = p ? p->lastChangeAbove() : 0;
    aboveAt_ = changedAt_ > above ? changedAt_ : above;
    aboveClock_ = clock_;
    return aboveAt_;
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Transform::translate(const glm::vec3& delta, Space space) {
    if (space == Space::Self) {
        // The delta is turned into world space but not scaled, so its length is in world units
        // even under a scaled parent.
        setPosition(position() + rotation() * delta);
    } else {
        setPosition(position() + delta);
    }
}

void Transform::rotate(const glm::vec3& axis, float degrees, Space space) {
    glm::vec3 a = glm::length(axis) > 0.0f ? glm::normalize(axis) : glm::vec3(0, 1, 0);
    glm::quat r = glm::angleAxis(degrees * kDeg, a);
    if (space == Space::Self) {
        // Multiplying on the right turns about the transform's own axes; the world case multiplies
        // on the left to turn about fixed world axes.
        setLocalRotation(localRotation_ * r);
    } else {
        setRotation(r * rotation());
    }
}

void Transform::rotateEuler(const glm::vec3& degrees, Space space) {
    glm::quat r = quatFromEuler(degrees);
    if (space == Space::Self) {
        setLocalRotation(localRotation_ * r);
    } else {
        setRotation(r * rotation());
    }
}

void Transform::lookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    glm::vec3 f = worldTarget - position();
    // A target at this very position gives no direction, so the rotation is left as it is.
    if (glm::dot(f, f) < 1e-12f) return;
    f = glm::normalize(f);
    glm::vec3 r = glm::cross(worldUp, f);
    // When the view runs along worldUp the cross product vanishes, so world z stands in for it,
    // and if the view runs along z as well, x becomes the right axis.
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(glm::vec3(0, 0, 1), f);
    if (glm::dot(r, r) < 1e-12f) r = glm::vec3(1, 0, 0);
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    setRotation(glm::quat_cast(m));
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    glm::vec3 pos, scale;
    glm::quat rot;
    worldPose(pos, rot, scale);
    return pos + rot * (scale * local);
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    glm::vec3 pos, s;
    glm::quat rot;
    worldPose(pos, rot, s);
    return localFromParent(world, pos, rot, s);
}

glm::vec3 Transform::transformDirection(const glm::vec3& local) const { return rotation() * local; }
glm::vec3 Transform::inverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(rotation()) * world;
}

void Transform::setParent(Transform* newParent, bool keepWorld) {
    if (newParent == this) return;
    if (newParent && newParent->isChildOf(*this)) return;  // would make a cycle
    glm::vec3 wp{0.0f}, ws{1.0f};
    glm::quat wr{1.0f, 0.0f, 0.0f, 0.0f};
    if (keepWorld) wp = position(), wr = rotation(), ws = lossyScale();  // the pose to keep, before the move
    if (Transform* old = parent()) {
        auto& sib = old->children_;
        for (auto it = sib.begin(); it != sib.end(); ++it) {
            if (it->get() == owner_) {
                sib.erase(it);
                break;
            }
        }
    }
    parent_ = newParent ? &newParent->entity() : nullptr;
    // Must come before the setters below: they ask parent(), which would otherwise still return
    // the old parent from its cache.
    ++linksEpoch_;
    touch();
    // The entity joins at the end of the list, so setting the same parent again makes it the last
    // sibling.
    if (newParent) newParent->children_.push_back(owner_);
    if (keepWorld) {
        setPosition(wp);
        setRotation(wr);
        glm::vec3 ps = newParent ? newParent->lossyScale() : glm::vec3(1.0f);
        // World scale 6 under a parent scale of 2 gives local 3. On an axis where the parent's
        // scale is zero the world value is kept, unlike in localFromParent, which gives 0.
        auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
        localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
        touch();
    }
    owner_->hierarchyChanged();
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    Entity* e = children_[index].get();
    return e ? &e->transform() : nullptr;
}

Transform* Transform::find(const std::string& path) const {
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (const auto& c : children_) {
        Entity* e = c.get();
        if (e && e->name() == head) {
            if (slash == std::string::npos) return &e->transform();
            // Only the first child with a matching name is followed; if the rest of the path is
            // not below it, later siblings of that name are not tried.
            return e->transform().find(path.substr(slash + 1));
        }
    }
    return nullptr;
}

int Transform::siblingIndex() const {
    Transform* p = parent();
    if (!p) return 0;
    for (size_t i = 0; i < p->children_.size(); ++i) {
        if (p->children_[i].get() == owner_) return static_cast<int>(i);
    }
    return 0;
}

bool Transform::isChildOf(const Transform& other) const {
    // The walk starts at this transform, so it counts as a child of itself; setParent relies on
    // the walk to refuse a parent from its own subtree.
    for (const Transform* t = this; t; t = t->parent()) {
        if (t == &other) return true;
    }
    return false;
}

}  // namespace eng
