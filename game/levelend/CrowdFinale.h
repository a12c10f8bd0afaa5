#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Routine.h"

class PlacementBehaviour;
class StackingManager;

namespace eng {
class Collider;
class Transform;
}  // namespace eng

// The crowd's finale at the level end: the finish grid and the column built one member per touch on
// a ladder level, and at the arena each member's walk into a colour area and its verdict there. The
// roster's and the members' level-end operations hand over to these.
class CrowdFinale {
public:
    // The finish grid is this many members wide, and its members stand this far apart.
    static constexpr int kGridWidth = 7;
    static constexpr float kGridSpacing = 0.3f;
    static constexpr float kGridJitter = 0.095f;
    static constexpr float kGridSeconds = 1.0f;
    static constexpr float kBeforeColumnSeconds = 2.0f;
    // The column hangs down from its top this far per member; member i jumps 3.75 * i high.
    static constexpr float kColumnStep = 0.644f;
    static constexpr float kJumpPerMember = 3.75f;
    static constexpr float kCamTargetSeconds = 0.8f;
    static constexpr float kJumpSeconds = 1.2f;
    static constexpr float kTurnSeconds = 0.5f;
    static constexpr float kBetweenMembersSeconds = 0.05f;
    static constexpr float kBeforeEndgameSeconds = 1.0f;

    // The finish sequence of a ladder level (the roster's DoLevelEndAction). It runs on the roster,
    // whichever member touched the finish, so that member's death cannot stop it.
    static eng::Routine FinishSequence(StackingManager& roster);
    // Where member `index` of `count` stands in the finish grid (without its jitter), from the
    // grid's front left corner.
    static glm::vec3 GridSpot(const glm::vec3& corner, float y, int index);
    // Where member `index` hangs in the column.
    static glm::vec3 ColumnSpot(const glm::vec3& top, int index);

    // A member touched the finish line: the finish sequence starts, once (the line's volume goes off).
    static void OnMemberTouchesFinish(PlacementBehaviour& member, eng::Collider& line);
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

private:
    static eng::Routine finishOnRoster(StackingManager& roster);
};
