#pragma once
#include "engine/core/Component.h"

// A trigger volume on the track that sets the crowd's forward speed when the first member arrives:
// the turret sections' slow speed, or back to the standard speed.
class SpeedChanger : public eng::Component {
public:
    bool slowMode = false;  // true: the slow speed; false: the standard speed

    void SetSpeed();

    void OnTriggerEnter(eng::Collider& other) override;
    static void Describe(eng::TypeBuilder<SpeedChanger>& b);
};
