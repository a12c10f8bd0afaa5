#pragma once
#include "engine/core/Component.h"

// Marks an entity of a level template that helps authoring but must not show in play: its mesh is
// switched off at the first frame.
class VisibleMeBehaviour : public eng::Component {
public:
    void Start() override;
    static void Describe(eng::TypeBuilder<VisibleMeBehaviour>& b);
};
