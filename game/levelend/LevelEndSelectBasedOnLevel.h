#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"

// Chooses the arena's variant by level number: three colour areas on levels above the remote
// threshold, two up to it.
class LevelEndSelectBasedOnLevel : public eng::Component {
public:
    eng::EntityRef levelEnd_2_Area;
    eng::EntityRef levelEnd_3_Area;

    // True when `level` plays the three-area variant.
    static bool UsesThreeAreas(int level, int threshold) { return threshold < level; }

    void Awake() override;
    static void Describe(eng::TypeBuilder<LevelEndSelectBasedOnLevel>& b);
};
