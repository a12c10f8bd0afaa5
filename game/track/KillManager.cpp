#include "game/track/KillManager.h"

#include "game/crowd/PlacementBehaviour.h"

eng::Ref<KillManager> KillManager::instance;

void KillManager::Awake() {
    if (!instance) instance = this;
}

void KillManager::Describe(eng::TypeBuilder<KillManager>&) {}
ENG_REGISTER_COMPONENT(KillManager);
