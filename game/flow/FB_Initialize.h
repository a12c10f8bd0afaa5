#pragma once
#include "engine/core/Component.h"

// Starts the social network SDK when the level scene is created and reports the app's activation.
class FB_Initialize : public eng::Component {
public:
    void Awake() override;
    static void Describe(eng::TypeBuilder<FB_Initialize>& b);
};
