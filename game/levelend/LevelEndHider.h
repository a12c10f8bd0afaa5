#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

// Marks arena scenery; it has no behaviour of its own.
class LevelEndHider : public eng::Component {
public:
    static void Describe(eng::TypeBuilder<LevelEndHider>&) {}
};
