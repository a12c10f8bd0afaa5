#include "game/levelend/CrowdFinale.h"

eng::Routine CrowdFinale::FinishSequence(StackingManager&) { co_return; }

void CrowdFinale::StartCheckingProgress(StackingManager&) {}

void CrowdFinale::OnMemberEntersColorArea(PlacementBehaviour&, eng::Collider&) {}

void CrowdFinale::PlaceToRandomPoint(PlacementBehaviour&, eng::Transform&) {}

void CrowdFinale::CheckStatus(PlacementBehaviour&) {}

void CrowdFinale::ScaleToZero(PlacementBehaviour&) {}
