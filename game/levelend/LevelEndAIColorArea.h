#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

// One of the AI crowd's colour areas at the arena; the true one's material is the AI colour.
class LevelEndAIColorArea : public eng::Component {
public:
    bool isTrueArea = false;
    static void Describe(eng::TypeBuilder<LevelEndAIColorArea>& b) {
        b.field("isTrueArea", &LevelEndAIColorArea::isTrueArea);
    }
};
