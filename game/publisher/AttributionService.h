#pragma once
#include <string>

#include "game/publisher/AttributionEvent.h"

// The attribution service: fire-and-forget events for the publisher's install attribution. Each call is
// traced as kind "attribution" with the milestone level the token stands for, never the token itself.
class AttributionService {
public:
    // Sends the event; an event whose token is malformed is dropped with a log line.
    static void TrackEvent(const AttributionEvent& event);

    // The settings' token for the milestone reached at `level` (10, 20, 30, 40, 50); empty otherwise.
    static std::string MilestoneToken(int level);
};
