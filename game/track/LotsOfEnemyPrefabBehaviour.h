#pragma once
#include "engine/core/Component.h"
#include "engine/graphics/Material.h"

// An enemy crowd on the track: gives every figure under it one colour at its first frame. A crowd
// member touching one of its figures (tag "Enemy") joins it to the crowd when the colours match and
// dies with it otherwise.
class LotsOfEnemyPrefabBehaviour : public eng::Component {
public:
    eng::MaterialPtr whatIsColor;  // the colour of every figure

    // Gives every skinned mesh under the entity the material whatIsColor.
    void SetChildMaterials();

    void Start() override;
    static void Describe(eng::TypeBuilder<LotsOfEnemyPrefabBehaviour>& b);
};
