#include "engine/physics/Pose.h"

#include "engine/core/Transform.h"

namespace eng {

Pose Pose::then(const Transform& child) const {
    Pose p;
    p.position = apply(child.localPosition());
    p.rotation = rotation * child.localRotation();
    p.scale = scale * child.localScale();
    return p;
}

// Outermost frame first, as Transform does (with non-uniform scale the order matters).
Pose Pose::world(const Transform& t) {
    const Transform* parent = t.parent();
    return (parent ? world(*parent) : Pose{}).then(t);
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
