/*
 * Resolves or compares stored ids on each call, so a destroyed object is noticed rather than
 * dereferenced.
 */
#include "engine/tween/TweenTarget.h"

namespace eng {

bool TweenTarget::alive() const {
    // A component can be gone while its entity lives on, so its id decides first.
    if (component_.valid()) return resolveComponent(component_) != nullptr;
    if (entity_.valid()) return resolveEntity(entity_) != nullptr;
    return true;
}

bool TweenTarget::matches(const TweenTarget& query) const {
    if (!query.bound()) return false;
    if (query.component_.valid()) return component_ == query.component_;
    return entity_.valid() && entity_ == query.entity_;
}

Entity* TweenTarget::entity() const { return resolveEntity(entity_); }

}  // namespace eng
