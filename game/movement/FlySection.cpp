/*
 * Runs once per crowd member: CameraFollow ignores repeated entries or exits in a row, while each
 * member gets its own animation change.
 */
#include "game/movement/FlySection.h"

#include "game/crowd/PlacementBehaviour.h"
#include "game/movement/CameraFollow.h"

void FlySection::OnMemberEntersFlyArea(PlacementBehaviour& member, eng::Collider&) {
    if (CameraFollow::instance) CameraFollow::instance->FlyMode();
    member.SetAnimToFly();
}

void FlySection::OnMemberEntersEndFly(PlacementBehaviour& member, eng::Collider&) {
    if (CameraFollow::instance) CameraFollow::instance->ExitFlyMode();
    member.SetAnimResetFly();
}
