#include "game/track/KillManager.h"

#include "game/crowd/PlacementBehaviour.h"

void KillManager::Awake() {
    instance.claim(*this);
}

void KillManager::OnDestroy() { instance.release(*this); }

void KillManager::Describe(eng::TypeBuilder<KillManager>&) {}
ENG_REGISTER_COMPONENT(KillManager);
