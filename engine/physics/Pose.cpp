#include "engine/physics/Pose.h"

#include <cstddef>
#include <cstdint>

#include "engine/core/Transform.h"

namespace eng {

Pose Pose::then(const Transform& child) const {
    Pose p;
    p.position = apply(child.localPosition());
    p.rotation = rotation * child.localRotation();
    p.scale = scale * child.localScale();
    return p;
}

namespace {

// World poses of recent parents (a group's members, a ring's pieces share theirs), each kept
// with the change clock it was worked out at: right while nothing above it changed since. A
// transform made later at the same address has later changes, so it never takes an old entry.
struct ParentPose {
    const Transform* parent = nullptr;
    uint64_t at = 0;
    Pose pose;
};
constexpr size_t kParentPoses = 64;
ParentPose g_parentPoses[kParentPoses];

}  // namespace

// Outermost frame first, as Transform does (with non-uniform scale the order matters).
Pose Pose::world(const Transform& t) {
    const Transform* parent = t.parent();
    // A root is its own values, as Transform gives them: no arithmetic, so a minus zero stays one.
    if (!parent) return Pose{t.localPosition(), t.localRotation(), t.localScale()};
    ParentPose& kept = g_parentPoses[(reinterpret_cast<uintptr_t>(parent) / sizeof(void*)) % kParentPoses];
    if (kept.parent != parent || parent->lastChangeAbove() > kept.at) {
        kept.pose = world(*parent);
        kept.parent = parent;
        kept.at = Transform::changeClock();
    }
    return kept.pose.then(t);
}

Pose Pose::relativeTo(const Transform& t, const Transform& frame) {
    if (&t == &frame) {
        Pose p;
        p.scale = world(frame).scale;
        return p;
    }
    const Transform* parent = t.parent();
    if (!parent) return world(t);  // `frame` is not an ancestor: fall back to world space
    return relativeTo(*parent, frame).then(t);
}

}  // namespace eng
