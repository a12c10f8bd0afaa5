#include "game/track/DroneBehaviour.h"

eng::Ref<DroneBehaviour> DroneBehaviour::instance;

void DroneBehaviour::Awake() {
    if (!instance) instance = this;
}

void DroneBehaviour::Describe(eng::TypeBuilder<DroneBehaviour>& b) {
    b.field("Drone", &DroneBehaviour::Drone).field("Muzzle", &DroneBehaviour::Muzzle);
}
ENG_REGISTER_COMPONENT(DroneBehaviour);
