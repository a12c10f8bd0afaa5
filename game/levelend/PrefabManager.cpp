/*
 * Registers the component that supplies the dollar template to the fight.
 */
#include "game/levelend/PrefabManager.h"

void PrefabManager::Describe(eng::TypeBuilder<PrefabManager>& b) {
    b.field("dollarPrefab", &PrefabManager::dollarPrefab);
}
ENG_REGISTER_COMPONENT(PrefabManager);
