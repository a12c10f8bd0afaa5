#pragma once
#include "engine/core/Component.h"

// The entrance of a turret section (tagged "TurretActivator", with a trigger volume): the first
// member in switches its two turrets on and slows the crowd to the colour-area speed; every
// member entering starts sneaking.
class TurretActivator : public eng::Component {
public:
    bool isOwnTurretsActive = false;  // the two turrets shoot while set; the colour group's exit clears it
    bool once = false;                // the first member has entered; never cleared
    eng::EntityRef turret1;           // each carries a TurretBehaviour
    eng::EntityRef turret2;

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;
    static void Describe(eng::TypeBuilder<TurretActivator>& b);
};
