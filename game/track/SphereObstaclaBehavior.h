#pragma once
#include "engine/core/Component.h"

// Marks a ball hazard in the level content; it has no data and no behaviour of its own.
class SphereObstaclaBehavior : public eng::Component {
public:
    static void Describe(eng::TypeBuilder<SphereObstaclaBehavior>& b);
};
