#include "game/colour/FailEventManager.h"

void FailEventManager::Awake() {
    instance.claim(*this);
}

void FailEventManager::OnDestroy() { instance.release(*this); }

void FailEventManager::Describe(eng::TypeBuilder<FailEventManager>&) {}
ENG_REGISTER_COMPONENT(FailEventManager);
