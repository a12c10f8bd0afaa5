#pragma once
#include "engine/core/Component.h"

// The boot scene's only behaviour: hands over to the level scene at its first frame.
class FirstSceneLoad : public eng::Component {
public:
    void Start() override;
    static void Describe(eng::TypeBuilder<FirstSceneLoad>& b);
};
