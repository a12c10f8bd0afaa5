#pragma once
#include "engine/core/Component.h"

// A crowd-clash zone on the track: the crowd fights an enemy crowd there, one member for one enemy.
class HordeMechanic : public eng::Component {
public:
    // Starts the clash; called by the first crowd member touching the zone's trigger.
    void EnterHordeZone();

    static void Describe(eng::TypeBuilder<HordeMechanic>& b);
};
