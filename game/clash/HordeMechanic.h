#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

class PlacementBehaviour;

// A crowd-clash zone on the track: the crowd fights an enemy crowd there, one member for one enemy.
class HordeMechanic : public eng::Component {
public:
    // Starts the clash; called by the first crowd member touching the zone's trigger.
    void EnterHordeZone();
    // A crowd member touched the zone's trigger: the trigger goes off and the clash starts.
    static void OnMemberEnters(PlacementBehaviour& member, eng::Collider& zone);

    static void Describe(eng::TypeBuilder<HordeMechanic>& b);
};
