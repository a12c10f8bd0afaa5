#include "game/track/StageGateBehaviour.h"

void StageGateBehaviour::DoPanelAction() {
    // The panel flash comes with the gate's own behaviour.
}

void StageGateBehaviour::Describe(eng::TypeBuilder<StageGateBehaviour>& b) {
    b.op("DoPanelAction", &StageGateBehaviour::DoPanelAction);
}
ENG_REGISTER_COMPONENT(StageGateBehaviour);
