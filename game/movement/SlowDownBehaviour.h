#pragma once
#include "engine/core/Component.h"

// A trigger volume near the level end: when the crowd arrives it closes up its file and the AI
// crowd waiting at the arena is released.
class SlowDownBehaviour : public eng::Component {
public:
    static constexpr float kClosedUpMinDistance = 0.055f;

    void OnTriggerEnter(eng::Collider& other) override;
    static void Describe(eng::TypeBuilder<SlowDownBehaviour>& b);
};
