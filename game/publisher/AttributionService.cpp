/*
 * Checks the form of attribution tokens and traces the outcome, and looks up the token for a
 * milestone level; both use the settings of the current publisher run.
 */
#include "game/publisher/AttributionService.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/publisher/PublisherRun.h"

void AttributionService::TrackEvent(const AttributionEvent& event) {
    const PublisherSettings& settings = PublisherRun::current().settings();
    if (!PublisherSettings::isWellFormedToken(event.token())) {
        eng::log("attribution: an event token is not 6 lower-case letters or digits; the event is dropped");
        eng::trace("attribution", {{"op", "trackEvent"}, {"sent", false}});
        return;
    }
    // The trace carries this level because the token itself must stay out of it.
    const int milestone = settings.milestoneLevelOfToken(event.token());
    eng::trace("attribution", {{"op", "trackEvent"}, {"sent", true}, {"milestoneLevel", milestone}});
}

std::string AttributionService::MilestoneToken(int level) {
    return PublisherRun::current().settings().attributionTokenForLevel(level);
}
