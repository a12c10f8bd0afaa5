/*
 * Registers the drone holder as the shared instance on Awake, releases it on destruction and
 * exposes its two references as fields.
 */
#include "engine/core/TypeRegistry.h"
#include "game/track/DroneBehaviour.h"

void DroneBehaviour::Awake() { instance.claim(*this); }

void DroneBehaviour::OnDestroy() { instance.release(*this); }

void DroneBehaviour::Describe(eng::TypeBuilder<DroneBehaviour>& b) {
    b.field("Drone", &DroneBehaviour::Drone).field("Muzzle", &DroneBehaviour::Muzzle);
}
ENG_REGISTER_COMPONENT(DroneBehaviour);
