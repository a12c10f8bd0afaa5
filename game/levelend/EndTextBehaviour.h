#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

// A text of the level end that leaves its parent at its first frame, keeping where it stands.
class EndTextBehaviour : public eng::Component {
public:
    void Start() override;
    static void Describe(eng::TypeBuilder<EndTextBehaviour>&) {}
};
