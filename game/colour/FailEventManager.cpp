#include "game/colour/FailEventManager.h"

eng::Ref<FailEventManager> FailEventManager::instance;

void FailEventManager::Awake() {
    if (!instance) instance = this;
}

void FailEventManager::Describe(eng::TypeBuilder<FailEventManager>&) {}
ENG_REGISTER_COMPONENT(FailEventManager);
