/*
 * Assigns one material to the skinned meshes in the entity's hierarchy when the component starts,
 * or on request through the registered operation.
 */
#include "game/track/LotsOfEnemyPrefabBehaviour.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/graphics/SkinnedMeshRenderer.h"

void LotsOfEnemyPrefabBehaviour::Start() { SetChildMaterials(); }

void LotsOfEnemyPrefabBehaviour::SetChildMaterials() {
    if (!whatIsColor) {
        eng::log("enemy crowd '" + name() + "' has no colour: its figures keep their own");
        return;
    }
    // The figures share a single material object, so a later change to that material shows on all
    // of them.
    for (eng::SkinnedMeshRenderer* skin : entity().getComponentsInChildren<eng::SkinnedMeshRenderer>(true))
        skin->setSharedMaterial(whatIsColor);
}

void LotsOfEnemyPrefabBehaviour::Describe(eng::TypeBuilder<LotsOfEnemyPrefabBehaviour>& b) {
    b.field("whatIsColor", &LotsOfEnemyPrefabBehaviour::whatIsColor);
    b.op("SetChildMaterials", &LotsOfEnemyPrefabBehaviour::SetChildMaterials);
}
ENG_REGISTER_COMPONENT(LotsOfEnemyPrefabBehaviour);
