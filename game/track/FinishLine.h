#pragma once
#include "engine/core/Component.h"

class PlacementBehaviour;

// The interim end of every level: a trigger volume tagged "FinishTrigger" across the end of the track.
// It stands in for the level's finale (the end-block ladder or the arena) until that lands, so a level
// can be played from the first touch to its completion. The first crowd member over the line starts a
// short delay, so the crowd is seen crossing, after which the level completes. Once the crowd's own
// finish sequence runs (it marks the roster ended), the completion is left to that sequence.
class FinishLine : public eng::Component {
public:
    float completeDelay = 0.5f;  // seconds from the first member's crossing to the completion
    bool crossed = false;        // a member has crossed: the completion is scheduled or done

    // Completes the level unless the crowd's finish sequence has taken over; a level that has already
    // ended (failed in the meantime, or completed) stays as it is.
    void CompleteLevel();
    // A crowd member touched the line: its finish sequence starts and the line's volume goes off.
    static void OnMemberEnters(PlacementBehaviour& member, eng::Collider& line);

    void OnTriggerEnter(eng::Collider& other) override;
    static void Describe(eng::TypeBuilder<FinishLine>& b);
};
