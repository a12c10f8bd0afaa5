#pragma once
#include "engine/core/Component.h"

// Chooses which of a level's two guarded-area variants plays: the two-area one up to the level
// given by remote tuning, the three-area one after it.
class TurretSelectBasedOnLevel : public eng::Component {
public:
    eng::EntityRef turret_2_Area;
    eng::EntityRef turret_3_Area;

    // True when a level plays the three-area variant.
    static bool threeAreasAt(int levelNumber, int startingLevel) { return startingLevel < levelNumber; }

    void Start() override;
    static void Describe(eng::TypeBuilder<TurretSelectBasedOnLevel>& b);
};
