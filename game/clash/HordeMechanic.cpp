#include "engine/core/TypeRegistry.h"
#include "game/clash/HordeMechanic.h"

void HordeMechanic::EnterHordeZone() {
    // The clash itself comes with the zone's own behaviour.
}

void HordeMechanic::Describe(eng::TypeBuilder<HordeMechanic>& b) {
    b.op("EnterHordeZone", &HordeMechanic::EnterHordeZone);
}
ENG_REGISTER_COMPONENT(HordeMechanic);
