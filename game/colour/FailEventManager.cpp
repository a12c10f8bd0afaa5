#include "game/colour/FailEventManager.h"

#include "engine/physics/Collider.h"

void FailEventManager::Awake() {
    instance.claim(*this);
}

void FailEventManager::OnDestroy() { instance.release(*this); }

void FailEventManager::OnMemberEntersEventArea(PlacementBehaviour&, eng::Collider& area) {
    area.setEnabled(false);
    if (instance) instance->currentColorArea = &area.entity();
}

void FailEventManager::Describe(eng::TypeBuilder<FailEventManager>&) {}
ENG_REGISTER_COMPONENT(FailEventManager);
