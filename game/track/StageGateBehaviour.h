#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

// A count gate on the track (tagged "ColorStageGate"): adds or removes members when the crowd runs
// through it; its partner gate switches off so the player picks one of the pair.
class StageGateBehaviour : public eng::Component {
public:
    // Flashes the gate's panel; a crowd member calls it when its trigger volume enters the gate.
    void DoPanelAction();

    static void Describe(eng::TypeBuilder<StageGateBehaviour>& b);
};
