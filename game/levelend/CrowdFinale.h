#pragma once
#include "engine/core/Routine.h"

class PlacementBehaviour;
class StackingManager;

namespace eng {
class Collider;
class Transform;
}  // namespace eng

// The crowd's finale at the level end, still to build: the finish grid and column of a ladder level,
// and at the arena each member's walk into a colour area and its verdict there. The roster's and
// the members' operations of the finale hand over to these, so the finale grows here.
class CrowdFinale {
public:
    // The finish sequence of a ladder level (the roster's DoLevelEndAction).
    static eng::Routine FinishSequence(StackingManager& roster);
    // Starts the arena's verdicts (the roster's DelayStartCheckingProgress).
    static void StartCheckingProgress(StackingManager& roster);
    // A member entered one of the arena's colour areas.
    static void OnMemberEntersColorArea(PlacementBehaviour& member, eng::Collider& area);
    // The member walks to a spot in the area it entered.
    static void PlaceToRandomPoint(PlacementBehaviour& member, eng::Transform& area);
    // The member's verdict: it stands in the true area or dies.
    static void CheckStatus(PlacementBehaviour& member);
    // A dead member shrinks away.
    static void ScaleToZero(PlacementBehaviour& member);
};
