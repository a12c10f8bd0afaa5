/*
 * Checks the social, review and attribution services as the simulator stands in for them. Social
 * and review calls return at once and deliver their completion on a later frame, so these tests
 * check that nothing has happened yet, run some frames and look again. Failures are chosen through
 * the run's hostChoices before the call is made. Attribution events are judged by their trace
 * lines.
 */
#include <gtest/gtest.h>

#include "game/publisher/AttributionService.h"
#include "game/publisher/PublisherRun.h"
#include "game/publisher/ReviewManager.h"
#include "game/publisher/SocialSdk.h"
#include "tests/game/publisher/PublisherTestSupport.h"

using publisher_test::PublisherTest;
using publisher_test::AppRun;

class OutsideServices : public PublisherTest {};

TEST_F(OutsideServices, SocialInitialisationCompletesOnALaterFrame) {
    AppRun run(data.path());
    EXPECT_FALSE(SocialSdk::IsInitialized());
    int completions = 0;
    SocialSdk::Init([&] {
        ++completions;
        // The initialised state must already be set when the completion runs, or the activation
        // would be skipped.
        if (SocialSdk::IsInitialized()) SocialSdk::ActivateApp();
    });
    EXPECT_EQ(completions, 0);
    run.frames(1);
    run.frames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(SocialSdk::IsInitialized());
    const auto activations = run.ofKind("social");
    ASSERT_FALSE(activations.empty());
    // The last line comes from the IsInitialized check just above, because asking is traced too.
    // The activation is therefore searched for among all the lines.
    EXPECT_EQ(activations.back()["op"], "isInitialized");
    bool activated = false;
    for (const auto& line : activations) activated |= line["op"] == "activateApp" && line["initialized"] == true;
    EXPECT_TRUE(activated);
}

TEST_F(OutsideServices, AFailedSocialInitialisationStillCompletes) {
    AppRun run(data.path());
    PublisherRun::of(run.world()).hostChoices.socialInitFails = true;
    bool completed = false;
    SocialSdk::Init([&] { completed = true; });
    run.frames(2);
    // Completion means that the attempt is over, not that it worked, so callers have to ask
    // IsInitialized.
    EXPECT_TRUE(completed);
    EXPECT_FALSE(SocialSdk::IsInitialized());
}

TEST_F(OutsideServices, CompletionsQueuedDuringAFrameWaitForTheNextOne) {
    AppRun run(data.path());
    int64_t queuedAt = -1;
    int64_t ranAt = -1;
    // Queue from inside a frame, as the game does from a component's first frame.
    PublisherRun::current().runOnLaterFrame([&] {
        queuedAt = run.world().frame();
        PublisherRun::current().runOnLaterFrame([&] { ranAt = run.world().frame(); });
    });
    run.frames(4);
    // -1 marks a callback that has not run. The strict comparison below would fail if the inner
    // callback were run in the same frame that queued it.
    ASSERT_GE(queuedAt, 0);
    EXPECT_GT(ranAt, queuedAt);
}

TEST_F(OutsideServices, TheReviewFlowIsRequestedThenLaunchedOnLaterFrames) {
    AppRun run(data.path());
    ReviewManager review;
    int error = -1;
    ReviewInfo info;
    review.RequestReviewFlow([&](int e, ReviewInfo i) {
        error = e;
        info = i;
    });
    // Still -1, so the callback was not called from inside the request.
    EXPECT_EQ(error, -1);
    run.frames(2);
    EXPECT_EQ(error, ReviewManager::kNoError);
    ASSERT_TRUE(info.valid());
    bool closed = false;
    review.LaunchReviewFlow(info, [&] { closed = true; });
    EXPECT_FALSE(closed);
    run.frames(2);
    EXPECT_TRUE(closed);
    std::vector<std::string> ops;
    for (const auto& line : run.ofKind("review")) ops.push_back(line["op"]);
    // "create" comes from constructing the manager, and each completion must follow its own
    // request.
    EXPECT_EQ(ops, (std::vector<std::string>{"create", "requestReviewFlow", "requestComplete", "launchReviewFlow",
                                             "launchComplete"}));
}

TEST_F(OutsideServices, AReviewRequestCanCompleteWithAnError) {
    AppRun run(data.path());
    PublisherRun::of(run.world()).hostChoices.reviewRequestError = 3;
    int error = -1;
    ReviewInfo info;
    // This manager is a temporary, gone at the end of the statement, so the completion two frames
    // later must not depend on it.
    ReviewManager().RequestReviewFlow([&](int e, ReviewInfo i) {
        error = e;
        info = i;
    });
    run.frames(2);
    EXPECT_EQ(error, 3);
    EXPECT_FALSE(info.valid());
}

TEST_F(OutsideServices, AttributionEventsAreTracedByMilestoneLevel) {
    AppRun run(data.path());
    // Only the five milestones 10 to 50 have a token. Levels between them, below them or beyond
    // them give an empty string.
    EXPECT_EQ(AttributionService::MilestoneToken(11), "");
    EXPECT_EQ(AttributionService::MilestoneToken(0), "");
    EXPECT_EQ(AttributionService::MilestoneToken(60), "");
    for (int level : {10, 20, 30, 40, 50}) {
        const std::string token = AttributionService::MilestoneToken(level);
        ASSERT_EQ(token.size(), 6u) << level;
        AttributionService::TrackEvent(AttributionEvent(token));
    }
    // An ill-formed token is still traced, but with sent false and one log line, which makes six
    // lines for five real milestones.
    AttributionService::TrackEvent(AttributionEvent("NOT-A-TOKEN"));
    const auto lines = run.ofKind("attribution");
    ASSERT_EQ(lines.size(), 6u);
    for (int i = 0; i < 5; ++i) {
        // Index 0 is level 10 and index 4 is level 50; the trace names the level in place of the
        // token.
        EXPECT_EQ(lines[static_cast<size_t>(i)]["milestoneLevel"], (i + 1) * 10);
        EXPECT_EQ(lines[static_cast<size_t>(i)]["sent"], true);
    }
    EXPECT_EQ(lines[5]["sent"], false);
    EXPECT_EQ(run.logsContaining("the event is dropped"), 1);
}
