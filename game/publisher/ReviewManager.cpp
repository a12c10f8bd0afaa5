/*
 * Plays a two-step review prompt without showing one: a request yields a flow id or the error
 * chosen by the host, and a launch completes only for an info with an id. Both answer through
 * tasks queued on the current run.
 */
#include "game/publisher/ReviewManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/publisher/PublisherRun.h"

namespace {
// Starts at 1 because 0 means no flow; all managers share the counter.
int g_nextFlowId = 1;
}  // namespace

ReviewManager::ReviewManager() { eng::trace("review", {{"op", "create"}}); }

void ReviewManager::RequestReviewFlow(std::function<void(int error, ReviewInfo info)> done) {
    eng::trace("review", {{"op", "requestReviewFlow"}});
    // Read at the call, so changing the host choice later does not affect a pending request.
    const int error = PublisherRun::current().hostChoices.reviewRequestError;
    ReviewInfo info;
    if (error == kNoError) info.flowId = g_nextFlowId++;
    PublisherRun::current().runOnLaterFrame([error, info, done = std::move(done)] {
        eng::trace("review", {{"op", "requestComplete"}, {"error", error}});
        if (done) done(error, info);
    });
}

void ReviewManager::LaunchReviewFlow(const ReviewInfo& info, std::function<void()> done) {
    eng::trace("review", {{"op", "launchReviewFlow"}, {"valid", info.valid()}});
    // The info of a failed request still has flowId 0 and ends here, without a call to done.
    if (!info.valid()) {
        eng::log("review: launch without a requested review flow; nothing is shown");
        return;
    }
    PublisherRun::current().runOnLaterFrame([done = std::move(done)] {
        eng::trace("review", {{"op", "launchComplete"}});
        if (done) done();
    });
}
