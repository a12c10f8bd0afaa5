#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

// The level-end camera target that rides down the finish column: the last end block it touches is
// the block reached.
class LevelEndCamTarget : public eng::Component {
public:
    void OnTriggerEnter(eng::Collider& other) override;
    static void Describe(eng::TypeBuilder<LevelEndCamTarget>&) {}
};
