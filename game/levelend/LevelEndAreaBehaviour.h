#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

// One of the player's colour areas at the arena; exactly one of them is the true area.
class LevelEndAreaBehaviour : public eng::Component {
public:
    bool isTrueArea = false;
    static void Describe(eng::TypeBuilder<LevelEndAreaBehaviour>& b) {
        b.field("isTrueArea", &LevelEndAreaBehaviour::isTrueArea);
    }
};
