#pragma once
#include <vector>

#include "engine/core/Component.h"

class TurretBehaviour;

// One colour area of a colour group (tagged "ColorArea", with a trigger volume and a mesh whose
// shared material gives the area's colour). Members compare their colour with it on entry.
class ColorAreaBehaviour : public eng::Component {
public:
    std::vector<eng::Ref<TurretBehaviour>> turret;  // the turrets guarding it
    bool active = false;                            // a member has entered

    static constexpr float kCloseDepthSeconds = 1.0f;
    static constexpr float kCloseWidthSeconds = 0.4f;

    // While active, each guarding turret shoots at the head of the kill queue.
    void TriggerTarget();
    // Folds the area away: its depth, then its width, to zero.
    void CloseTheArea();

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;
    static void Describe(eng::TypeBuilder<ColorAreaBehaviour>& b);
};
