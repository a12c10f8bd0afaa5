/*
 * Component's non-inline calls do the checks that need only the component's own state, then hand
 * the work to the World, which runs routines, delayed calls and enable changes. They reach it
 * through entity_, so the component must be attached to an entity first. Named operations differ:
 * callOperation finds them in the registered type's table and runs them directly.
 */
#include "engine/core/Component.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace eng {

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // A destroyed component keeps the new flag, but the world is not told.
    if (destroyed_) return;
    if (on) {
        world().activateComponent(*this);
    } else {
        world().deactivateComponent(*this);
    }
}

const std::string& Component::typeName() const {
    static const std::string unnamed;
    return type_ ? type_->name : unnamed;
}

RoutineId Component::startRoutine(Routine routine) {
    // Only the entity's active state counts here; a disabled component may still start routines.
    if (destroyed_ || !entity_->activeInHierarchy()) {
        log("cannot start a routine on inactive '" + entity_->name() + "'");
        return 0;
    }
    return world().startRoutine(*this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) { world().stopRoutine(id); }
void Component::stopAllRoutines() { world().stopRoutinesOf(*this); }

void Component::invoke(const std::string& operation, float delaySeconds) {
    world().invoke(*this, operation, delaySeconds);
}
void Component::cancelInvoke() { world().cancelInvokes(*this, nullptr); }
void Component::cancelInvoke(const std::string& operation) { world().cancelInvokes(*this, &operation); }
bool Component::isInvoking(const std::string& operation) const { return world().isInvoking(*this, operation); }

bool Component::callOperation(const std::string& operation) {
    if (type_) {
        auto it = type_->operations.find(operation);
        if (it != type_->operations.end()) {
            it->second(*this);
            return true;
        }
    }
    log((type_ ? type_->name : std::string("component")) + " on '" + entity_->name() + "' has no operation '" +
        operation + "'");
    return false;
}

}  // namespace eng
