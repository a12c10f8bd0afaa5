/*
 * Checks the advertisement manager against a simulated mediation service. Each test makes an
 * AppRun, normally initialises the manager and waits for the loads, then shows an advertisement
 * and ends it with a scripted result. That result travels back through the next frame to the
 * rewarded callback or the interstitial's closed event, so a frame has to run between scripting a
 * result and checking it. Besides the manager's own state, the tests read the operations and
 * analytics events which the run recorded. The events are reached through static members, yet
 * their subscribers last only as long as the run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/publisher/BRAdvertisementManager.h"
#include "game/publisher/SimAdPresenter.h"
#include "game/publisher/VantorCore.h"
#include "tests/game/publisher/PublisherTestSupport.h"

using publisher_test::PublisherTest;
using publisher_test::AppRun;

namespace {
// An empty component that does nothing but own a subscription, so that destroying it can be
// tested.
struct Bystander : eng::Component {};
}  // namespace

class Advertisements : public PublisherTest {
protected:
    // A run whose mediation service has initialised and loaded both formats.
    void initialise(AppRun& run) {
        BRAdvertisementManager::Instance().init("0123456789");
        // Loading starts only once initialisation is done, so the two delays add up; the extra 0.1
        // s carries the run past the end of the second.
        run.seconds(AdMediation::kInitSeconds + AdMediation::kLoadSeconds + 0.1f);
    }
    std::vector<BRRewardedAdResult> results;
    void listen() {
        // The callback is a single slot, so calling this replaces the handler set before. It
        // captures the fixture, which outlives the runs made inside a test.
        BRAdvertisementManager::Instance().rewardedAdResultCallback = [this](BRRewardedAdResult r) {
            results.push_back(r);
        };
    }
};

TEST_F(Advertisements, TheManagerIsMadeOnFirstUseOnItsOwnPersistentEntity) {
    AppRun run(data.path());
    BRAdvertisementManager& manager = BRAdvertisementManager::Instance();
    // Compares addresses: repeated calls must return the same object, not an equal one.
    EXPECT_EQ(&manager, &BRAdvertisementManager::Instance());
    EXPECT_EQ(manager.entity().name(), "BRAdvertisementManager");
    EXPECT_TRUE(manager.entity().persistent());
}

TEST_F(Advertisements, InitialisesAfterADelayThenRaisesTheEventAndLoadsBothFormats) {
    AppRun run(data.path());
    int raised = 0;
    BRAdvertisementManager::OnBrisaAdsSdkInitializedEvent.subscribe([&] { ++raised; });
    BRAdvertisementManager& ads = BRAdvertisementManager::Instance();
    ads.init("0123456789");
    // Half the delay is too early. The full delay added next brings the total to one and a half
    // times kInitSeconds, well past initialisation.
    run.seconds(AdMediation::kInitSeconds / 2);
    EXPECT_FALSE(ads.isInitialized());
    EXPECT_FALSE(ads.isRewardedVideoAvailable());
    run.seconds(AdMediation::kInitSeconds);
    EXPECT_TRUE(ads.isInitialized());
    EXPECT_EQ(raised, 1);
    run.seconds(AdMediation::kLoadSeconds);
    EXPECT_TRUE(ads.isInterstitialReady());
    EXPECT_TRUE(ads.isRewardedVideoAvailable());
    ads.init("0123456789");  // every AdsManager creation calls init again: nothing restarts
    run.seconds(AdMediation::kInitSeconds * 2);
    EXPECT_EQ(raised, 1);
    // Counts starts in the trace, which would show a second start even if the event were not
    // raised again.
    EXPECT_EQ(run.adOps("mediationStart").size(), 1u);
}

TEST_F(Advertisements, ABannerLoadsOnlyAfterInitialisation) {
    AppRun run(data.path());
    BRAdvertisementManager& ads = BRAdvertisementManager::Instance();
    // This early call shows no banner and is not kept for later, so the banner has to be requested
    // again after initialisation. Both calls are still traced, which is why two are expected
    // below.
    ads.loadBanner();
    EXPECT_FALSE(ads.mediation().bannerVisible());
    initialise(run);
    ads.loadBanner();
    EXPECT_TRUE(ads.mediation().bannerVisible());
    // The cast is unchecked and relies on the run using the simulated presenter. It confirms that
    // the banner reached the presenter as well as the mediation state.
    EXPECT_TRUE(static_cast<SimAdPresenter&>(ads.mediation().presenter()).bannerVisible());
    const auto calls = run.adOps("loadBanner");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0]["initialized"], false);
    EXPECT_EQ(calls[1]["initialized"], true);
}

TEST_F(Advertisements, ARewardedVideoBeforeInitialisationDoesNothing) {
    AppRun run(data.path());
    listen();
    BRAdvertisementManager& ads = BRAdvertisementManager::Instance();
    ads.init("0123456789");
    ads.showRewardedVideo();
    // Nothing is showing, so there is no advertisement for the result to belong to and it is
    // refused.
    EXPECT_FALSE(AdMediation::simulatedResult("finished"));
    // Leaves time for a late result, to show that the early request was dropped and not queued
    // until initialisation.
    run.seconds(3);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(run.adOps("showRewardedVideo")[0]["initialized"], false);
}

TEST_F(Advertisements, ScriptedResultsReachTheRewardedCallbackOnTheNextFrame) {
    struct Case {
        const char* scripted;
        BRRewardedAdResult expected;
    };
    for (const Case c : {Case{"finished", BRRewardedAdResult::Finished}, Case{"skipped", BRRewardedAdResult::Skipped},
                         Case{"failed", BRRewardedAdResult::Failed}}) {
        // The vector belongs to the fixture and is shared by all three runs, so the previous
        // result must be cleared first.
        results.clear();
        AppRun run(data.path());
        initialise(run);
        BRAdvertisementManager& ads = BRAdvertisementManager::Instance();
        ads.showRewardedVideo();
        listen();  // the game sets its handler right after the show call
        EXPECT_FALSE(ads.isRewardedVideoAvailable());  // on screen, no second one loaded yet
        ASSERT_TRUE(AdMediation::simulatedResult(c.scripted));
        // The result has been accepted but not delivered yet. This delay is what allows a handler
        // to be set after the show call.
        EXPECT_TRUE(results.empty());
        run.frames(1);
        ASSERT_EQ(results.size(), 1u) << c.scripted;
        EXPECT_EQ(results[0], c.expected) << c.scripted;
        EXPECT_EQ(run.adOps("rewardedResult")[0]["result"], BRRewardedAdResultName(c.expected));
        run.seconds(AdMediation::kLoadSeconds + 0.1f);
        EXPECT_TRUE(ads.isRewardedVideoAvailable()) << "a new video loads after each show";
        // Loading the next video must not deliver the old result a second time.
        EXPECT_EQ(results.size(), 1u);
    }
}

TEST_F(Advertisements, OnlyTheHandlerSetLastReceivesTheResult) {
    AppRun run(data.path());
    initialise(run);
    BRAdvertisementManager& ads = BRAdvertisementManager::Instance();
    int first = 0;
    int second = 0;
    ads.showRewardedVideo();
    ads.rewardedAdResultCallback = [&](BRRewardedAdResult) { ++first; };
    ads.showRewardedVideo();  // a second request while the first plays fails to show
    ads.rewardedAdResultCallback = [&](BRRewardedAdResult) { ++second; };
    // Ends the first video, which is still the one on screen.
    AdMediation::simulatedResult("finished");
    run.frames(1);
    EXPECT_EQ(first, 0);
    // Two results arrive, one for the request that could not be shown and one for the finished
    // video. Both are delivered in the frame, by which time the second handler has replaced the
    // first.
    EXPECT_EQ(second, 2);
}

TEST_F(Advertisements, AnInterstitialRaisesTheClosedEventUnlessItFailed) {
    AppRun run(data.path());
    int closed = 0;
    AdMediation::OnInterstitialClosedEvent.subscribe([&] { ++closed; });
    initialise(run);
    BRAdvertisementManager& ads = BRAdvertisementManager::Instance();
    ASSERT_TRUE(ads.isInterstitialReady());
    ads.showInterstitial();
    EXPECT_FALSE(ads.isInterstitialReady());
    // A skipped interstitial still counts as closed; only the failed one further down leaves the
    // counter at 1.
    AdMediation::simulatedResult("skipped");
    run.frames(1);
    EXPECT_EQ(closed, 1);
    // Showing uses up the loaded interstitial, so a new one has to load before the second show.
    run.seconds(AdMediation::kLoadSeconds + 0.1f);
    ASSERT_TRUE(ads.isInterstitialReady());
    ads.showInterstitial();
    AdMediation::simulatedResult("failed");
    run.frames(1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(run.adOps("showInterstitial").size(), 2u);
    EXPECT_EQ(run.adOps("showInterstitial")[0]["shown"], true);
}

TEST_F(Advertisements, WithAdsNeverNothingLoadsAndShowsStayWithoutResult) {
    AppRun run(data.path());
    // Set before initialisation, so that even the first loads fail.
    AdMediation::setAvailability(run.world(), AdAvailability::Never);
    listen();
    initialise(run);
    BRAdvertisementManager& ads = BRAdvertisementManager::Instance();
    EXPECT_TRUE(ads.isInitialized());
    EXPECT_FALSE(ads.isInterstitialReady());
    EXPECT_FALSE(ads.isRewardedVideoAvailable());
    ads.showInterstitial();
    EXPECT_EQ(run.adOps("showInterstitial")[0]["shown"], false);
    run.seconds(AdMediation::kRetrySeconds * 2);
    EXPECT_FALSE(ads.isRewardedVideoAvailable());
    // Four is two formats times two attempts: the first load and at least one retry within twice
    // the retry delay. More retries are allowed.
    EXPECT_GE(run.adOps("loadFailed").size(), 4u);
    EXPECT_TRUE(results.empty());
}

TEST_F(Advertisements, ResultsWithoutAShowingAdvertisementOrOfUnknownWordsAreLoggedAndIgnored) {
    AppRun run(data.path());
    initialise(run);
    // The two refusals have different causes: "finished" is a known word with nothing showing,
    // while "watched" is not a known result at all. Each has its own log message.
    EXPECT_FALSE(AdMediation::simulatedResult("finished"));
    EXPECT_FALSE(AdMediation::simulatedResult("watched"));
    EXPECT_EQ(run.logsContaining("no advertisement is showing"), 1);
    EXPECT_EQ(run.logsContaining("'watched' is not"), 1);
    EXPECT_FALSE(AdMediation::setAvailability(run.world(), std::string("sometimes")));
    // An unknown availability word is refused and leaves the previous setting in place.
    EXPECT_EQ(AdMediation::availability(), AdAvailability::Ready);
}

TEST_F(Advertisements, EveryCallIsTracedAndShowsAreRecordedAsAnalyticsEvents) {
    AppRun run(data.path());
    run.world().createEntity("Vantor")->addComponent<VantorCore>();
    initialise(run);
    BRAdvertisementManager& ads = BRAdvertisementManager::Instance();
    ads.loadBanner();
    // The return value is ignored here; the query is made for the entry it leaves in the trace.
    ads.isInterstitialReady();
    ads.showInterstitial();
    // The interstitial is ended before the rewarded video is requested, because a show fails while
    // another advertisement is on screen.
    AdMediation::simulatedResult("finished");
    run.frames(1);
    ads.isRewardedVideoAvailable();
    ads.showRewardedVideo();
    for (const char* op : {"init", "mediationStart", "initialized", "loaded", "loadBanner", "bannerShown",
                           "isInterstitialReady", "showInterstitial", "simulatedResult", "showEnded",
                           "isRewardedVideoAvailable", "showRewardedVideo"}) {
        EXPECT_FALSE(run.adOps(op).empty()) << op;
    }
    std::vector<std::string> recorded;
    for (const auto& e : run.ofKind("analytics")) recorded.push_back(e["type"]);
    // The exact list also fixes the order, and shows that initialisation and the readiness queries
    // are not recorded as analytics events.
    EXPECT_EQ(recorded, (std::vector<std::string>{"Brisa_loadBanner", "Brisa_showInterstitial",
                                                  "Brisa_showRewardedVideo"}));
}

TEST_F(Advertisements, ListenersBoundToADestroyedComponentAreDropped) {
    AppRun run(data.path());
    int heard = 0;
    eng::Entity* listener = run.world().createEntity("Listener");
    auto* owner = listener->addComponent<Bystander>();
    // This overload ties the subscription to the owner component, so no explicit unsubscribe is
    // needed when the entity goes.
    BRAdvertisementManager::OnBrisaAdsSdkInitializedEvent.subscribe(*owner, [&] { ++heard; });
    run.world().destroy(listener);
    run.frames(1);
    initialise(run);
    EXPECT_EQ(heard, 0);
    // The count shows that the subscription was really removed, not merely skipped when the event
    // was raised.
    EXPECT_EQ(BRAdvertisementManager::OnBrisaAdsSdkInitializedEvent.subscriberCount(), 0u);
}

// Each app run hears its own events: a handler of a finished run never fires in the next one, and a
// scripted result reaches only the advertisement of the run it is given to.
TEST_F(Advertisements, HandlersAndTheShowingAdvertisementBelongToTheirOwnRun) {
    // Declared outside the inner block, because the handlers hold a reference to it and it is read
    // after the first run has ended.
    int heardByFirst = 0;
    {
        AppRun first(data.path());
        BRAdvertisementManager::OnBrisaAdsSdkInitializedEvent.subscribe([&] { ++heardByFirst; });
        AdMediation::OnInterstitialClosedEvent.subscribe([&] { ++heardByFirst; });
        initialise(first);
        EXPECT_EQ(heardByFirst, 1);
    }
    AppRun second(data.path());
    // Nobody unsubscribed by hand; the end of the first run emptied both events.
    EXPECT_EQ(BRAdvertisementManager::OnBrisaAdsSdkInitializedEvent.subscriberCount(), 0u);
    EXPECT_EQ(AdMediation::OnInterstitialClosedEvent.subscriberCount(), 0u);
    EXPECT_FALSE(AdMediation::simulatedResult("finished"));  // nothing of this run is showing
    initialise(second);
    BRAdvertisementManager& ads = BRAdvertisementManager::Instance();
    ASSERT_TRUE(ads.isInterstitialReady());
    ads.showInterstitial();
    EXPECT_TRUE(AdMediation::simulatedResult("finished"));
    second.frames(1);
    // The 1 comes from the first run's initialisation. Had both handlers survived, this run's
    // initialisation and closed interstitial would have raised it to 3.
    EXPECT_EQ(heardByFirst, 1);
}
