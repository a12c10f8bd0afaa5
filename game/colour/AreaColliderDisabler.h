#pragma once
#include "engine/core/Component.h"

class ColorGroupBehaviour;
class TurretActivator;

// The exit trigger of a colour group: the first member out switches the group and its turrets
// off, spares the members still queued and, when it came through on the right colour, doubles
// the crowd.
class AreaColliderDisabler : public eng::Component {
public:
    eng::Ref<ColorGroupBehaviour> myParentGroup;  // found on the parent at the first frame
    eng::Ref<TurretActivator> myTurretActivator;  // the turret section this exit ends
    bool once = false;                            // the exit has fired
    bool lastStage = false;                       // the level's last colour group
    bool dontReward = false;                      // no doubling here

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;
    static void Describe(eng::TypeBuilder<AreaColliderDisabler>& b);
};
