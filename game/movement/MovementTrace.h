#pragma once
#include "engine/core/Component.h"

// A QA aid for test tracks: writes a "crowd" trace record every `interval` seconds with the leader's
// pose, the forward speed, the crowd's size and shown count, the follow pass, fly mode and the
// camera's field of view, so a simulator run shows the crowd running, steering and flying.
class MovementTrace : public eng::Component {
public:
    float interval = 0.5f;  // seconds between records; 0 or less: every frame

    void Update() override;
    static void Describe(eng::TypeBuilder<MovementTrace>& b);

private:
    float sinceLast_ = 0.0f;
    bool first_ = true;
};
