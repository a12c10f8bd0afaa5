#include "game/clash/HordeMechanic.h"

#include "engine/physics/Collider.h"

void HordeMechanic::EnterHordeZone() {
    // The clash itself comes with the zone's own behaviour.
}

void HordeMechanic::OnMemberEnters(PlacementBehaviour&, eng::Collider& zone) {
    zone.setEnabled(false);
    if (auto* horde = zone.entity().getComponent<HordeMechanic>()) horde->EnterHordeZone();
}

void HordeMechanic::Describe(eng::TypeBuilder<HordeMechanic>& b) {
    b.op("EnterHordeZone", &HordeMechanic::EnterHordeZone);
}
ENG_REGISTER_COMPONENT(HordeMechanic);
