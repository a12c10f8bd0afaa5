/*
 * Shows house advertisements through the real advertisement manager and checks what the player
 * sees, what can be pressed and which single result comes back. Each test builds a run and passes
 * it to initialise, which installs the presenter and waits until the formats have loaded. It then
 * shows an advertisement, moves time on, and presses controls by name or by a touch at a screen
 * point. Rewarded results gather in the fixture, while the outcomes of interstitials are read from
 * the run's trace. The last tests load an empty scene to prove that advertisements outlive the
 * scene they were shown in.
 */
#include "game/publisher/HouseAdPresenter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/publisher/BRAdvertisementManager.h"
#include "tests/game/publisher/PublisherTestSupport.h"

using publisher_test::AppRun;
using publisher_test::PublisherTest;

// The recorded results belong to the fixture and not to a run, so a test that starts several runs
// has to clear them itself.
class HouseAds : public PublisherTest {
protected:
    // A run drawing house advertisements whose mediation service has initialised and loaded both
    // formats; results are recorded.
    BRAdvertisementManager& initialise(AppRun& run) {
        // The factory is set for this run's world before init, so that the manager presents
        // through HouseAdPresenter. The banner test's cast depends on this.
        AdMediation::setPresenterFactory(run.world(), [] { return std::make_unique<HouseAdPresenter>(); });
        BRAdvertisementManager& ads = BRAdvertisementManager::Instance();
        ads.init("0123456789");
        // Initialising and loading follow each other, hence the sum. The extra 0.1 s keeps frame
        // rounding from ending the wait just short of the load.
        run.seconds(AdMediation::kInitSeconds + AdMediation::kLoadSeconds + 0.1f);
        ads.rewardedAdResultCallback = [this](BRRewardedAdResult r) { results.push_back(r); };
        return ads;
    }

    static eng::Entity* panel(AppRun& run) { return run.world().find(HouseAdPresenter::kAdName); }
    // Whether any entity of that name still exists, active or not.
    static bool exists(AppRun& run, const std::string& name) {
        for (eng::Entity* e : run.world().entities()) {
            if (e->name() == name) return true;
        }
        return false;
    }
    static std::string countdown(AppRun& run) {
        eng::Entity* e = run.world().find(HouseAdPresenter::kCountdownName);
        return e ? e->getComponent<eng::Text>()->text : "<none>";
    }
    // A missing entity gives (-1, -1), a point off the screen. One that exists must have a
    // RectTransform with a screen rectangle, as both are used unchecked.
    static glm::vec2 centreOf(AppRun& run, const std::string& name) {
        eng::Entity* e = run.world().find(name);
        if (!e) return glm::vec2(-1.0f);
        return e->getComponent<eng::RectTransform>()->screenRect()->center();
    }
    // One tap (touch down, then up a frame later) at a screen point, run through whole frames.
    static void tap(AppRun& run, glm::vec2 at) {
        // Both phases carry touch id 7, which makes them one finger. The frame after each lets the
        // world handle that phase, and clearing the touches at the end keeps the Ended one from
        // being seen again.
        for (eng::TouchPhase phase : {eng::TouchPhase::Began, eng::TouchPhase::Ended}) {
            run.world().input().setTouches({eng::Touch{7, phase, at, glm::vec2(0.0f)}});
            run.frames(1);
        }
        run.world().input().setTouches({});
    }
    // Outcomes come in trace order and cover this run alone, unlike the results, which the fixture
    // keeps.
    std::vector<std::string> outcomes(AppRun& run) {
        std::vector<std::string> out;
        for (const auto& line : run.adOps("showEnded")) out.push_back(line["outcome"]);
        return out;
    }

    std::vector<BRRewardedAdResult> results;
};

TEST_F(HouseAds, ARewardedVideoClosedEarlyIsSkippedAndClosedAfterItsCountdownIsFinished) {
    struct Case {
        float waitSeconds;
        const char* shown;
        BRRewardedAdResult expected;
    };
    // The rewarded countdown is 5 s. Closing after 1 s, with "4" showing, is a skip; closing after
    // 5 + 3 = 8 s, with the continue text showing, is a finish.
    for (const Case c : {Case{1.0f, "4", BRRewardedAdResult::Skipped},
                         Case{HouseAdPresenter::kRewardedSeconds + 3.0f, HouseAdPresenter::kContinueText,
                              BRRewardedAdResult::Finished}}) {
        SCOPED_TRACE(c.shown);
        // Without this the second case would still hold the first one's Skipped.
        results.clear();
        AppRun run(data.path());
        BRAdvertisementManager& ads = initialise(run);
        ads.showRewardedVideo();
        ASSERT_NE(panel(run), nullptr);
        EXPECT_TRUE(panel(run)->persistent());
        EXPECT_EQ(panel(run)->getComponent<eng::Canvas>()->sortingOrder, HouseAdPresenter::kAdSortingOrder);
        EXPECT_EQ(countdown(run), std::to_string(HouseAdPresenter::kRewardedSeconds));

        run.seconds(c.waitSeconds);
        EXPECT_EQ(countdown(run), c.shown);
        EXPECT_TRUE(results.empty()) << "a rewarded video waits for the player, even after its countdown";
        ASSERT_NE(panel(run), nullptr);

        ASSERT_TRUE(eng::UISystem::of(run.world()).click(HouseAdPresenter::kCloseName));
        // The panel can no longer be found as soon as it is clicked, but its entity is only
        // required to be gone after the next frame, which is why exists is checked later. In
        // between, a second click must find nothing to press, or one video could give two results.
        EXPECT_EQ(panel(run), nullptr) << "the panel leaves the screen at once";
        EXPECT_FALSE(eng::UISystem::of(run.world()).click(HouseAdPresenter::kCloseName));
        run.frames(1);
        EXPECT_EQ(results, std::vector<BRRewardedAdResult>{c.expected});
        EXPECT_FALSE(exists(run, HouseAdPresenter::kAdName));
        run.seconds(AdMediation::kLoadSeconds + 0.1f);
        EXPECT_TRUE(ads.isRewardedVideoAvailable()) << "the next video loads after the panel closed";
        // Checked again after the reload time, to catch a late second result.
        EXPECT_EQ(results.size(), 1u);
    }
}

TEST_F(HouseAds, TheCountdownShowsWholeSecondsLeft) {
    AppRun run(data.path());
    initialise(run).showRewardedVideo();
    struct Step {
        float untilSeconds;
        const char* shown;
    };
    float elapsed = 0.0f;
    // The time left is rounded up: at 0.5 s there are 4.5 s left, shown as "5"; at 2.5 s, 2.5 left
    // gives "3"; at 4.5 s, 0.5 left gives "1". So "0" is not among the texts expected, and at 5.2
    // s the continue text has taken over.
    for (const Step s : {Step{0.5f, "5"}, Step{2.5f, "3"}, Step{4.5f, "1"}, Step{5.2f, HouseAdPresenter::kContinueText}}) {
        // The steps give times since the start, so each advances by the difference: 0.5, 2, 2 and
        // 0.7 s.
        run.seconds(s.untilSeconds - elapsed);
        elapsed = s.untilSeconds;
        EXPECT_EQ(countdown(run), s.shown) << "at " << s.untilSeconds << " s";
    }
}

TEST_F(HouseAds, ATapOnThePanelFinishesARewardedVideoOnlyOnceItsCountdownHasRunOut) {
    AppRun run(data.path());
    initialise(run).showRewardedVideo();
    eng::UISystem& ui = eng::UISystem::of(run.world());
    run.seconds(1.0f);
    // The panel takes the click, hence true, but 1 s into the countdown that must not end the
    // video.
    ASSERT_TRUE(ui.click(HouseAdPresenter::kPanelName));
    run.frames(2);
    EXPECT_TRUE(results.empty());
    ASSERT_NE(panel(run), nullptr);
    // Added to the first second this makes a little over 6 s, past the 5 s countdown, so the same
    // click now finishes the video.
    run.seconds(HouseAdPresenter::kRewardedSeconds);
    ASSERT_TRUE(ui.click(HouseAdPresenter::kPanelName));
    run.frames(1);
    EXPECT_EQ(results, std::vector<BRRewardedAdResult>{BRRewardedAdResult::Finished});
    EXPECT_EQ(panel(run), nullptr);
}

TEST_F(HouseAds, AnInterstitialClosesByItselfAfterItsCountdownOrIsSkippedByTheCloseControl) {
    struct Case {
        float closeAfter;  // seconds before the close control is pressed; 0: never pressed
        const char* outcome;
    };
    for (const Case c : {Case{0.0f, "completed"}, Case{1.0f, "skipped"}}) {
        SCOPED_TRACE(c.outcome);
        AppRun run(data.path());
        int closed = 0;
        AdMediation::OnInterstitialClosedEvent.subscribe([&] { ++closed; });
        BRAdvertisementManager& ads = initialise(run);
        ads.showInterstitial();
        ASSERT_NE(panel(run), nullptr);
        EXPECT_EQ(countdown(run), std::to_string(HouseAdPresenter::kInterstitialSeconds));
        if (c.closeAfter > 0.0f) {
            run.seconds(c.closeAfter);
            ASSERT_TRUE(eng::UISystem::of(run.world()).click(HouseAdPresenter::kCloseName));
        }
        // The full countdown runs in both cases. After a skip it shows that the old countdown does
        // not close the advertisement a second time, so closed stays at 1.
        run.seconds(HouseAdPresenter::kInterstitialSeconds + 0.2f);
        EXPECT_EQ(panel(run), nullptr);
        EXPECT_EQ(outcomes(run), std::vector<std::string>{c.outcome});
        EXPECT_EQ(closed, 1);
        EXPECT_TRUE(results.empty()) << "interstitials never reach the rewarded handler";
    }
}

TEST_F(HouseAds, ThePanelTakesEveryTouchAndItsCloseControlAnswersARealTap) {
    AppRun run(data.path());
    // A game button over the whole screen, on a canvas of its own like the level's.
    eng::Entity* gameCanvas = run.world().createEntity("GameCanvas");
    gameCanvas->addComponent<eng::Canvas>()->sortingOrder = 10;
    eng::Entity* play = run.world().createEntity("Play", &gameCanvas->transform());
    auto* rect = play->addComponent<eng::RectTransform>();
    // Anchors at opposite corners with no size added stretch the button over its whole parent, so
    // any touch the panel let through would count in played.
    rect->anchorMin = {0.0f, 0.0f};
    rect->anchorMax = {1.0f, 1.0f};
    rect->sizeDelta = {0.0f, 0.0f};
    int played = 0;
    play->addComponent<eng::Button>()->addListener([&] { ++played; });

    initialise(run).showRewardedVideo();
    eng::UISystem& ui = eng::UISystem::of(run.world());
    // Half of 720 by 1280.
    const glm::vec2 middle(360.0f, 640.0f);
    eng::Entity* adPanel = run.world().find(HouseAdPresenter::kPanelName);
    ASSERT_NE(adPanel, nullptr);
    EXPECT_EQ(ui.buttonAt(middle), adPanel->getComponent<eng::Button>());
    // The touch is set without running a frame, since the input must already report it as over a
    // control when the game asks.
    run.world().input().setTouches({eng::Touch{3, eng::TouchPhase::Began, middle, glm::vec2(0.0f)}});
    EXPECT_TRUE(run.world().input().isOverControl(3)) << "a touch on the advertisement must not start play";

    // The position has to be read while the panel is up. With y growing upwards, the two limits
    // place the control in the top right corner.
    const glm::vec2 close = centreOf(run, HouseAdPresenter::kCloseName);
    EXPECT_GT(close.x, 600.0f);
    EXPECT_GT(close.y, 1100.0f);
    // This tap lands on the panel during the countdown and ends nothing; the next one, on the
    // close control, gives the single Skipped.
    tap(run, middle);
    tap(run, close);
    run.frames(1);
    EXPECT_EQ(results, std::vector<BRRewardedAdResult>{BRRewardedAdResult::Skipped});
    EXPECT_EQ(played, 0);
    EXPECT_EQ(ui.buttonAt(middle), play->getComponent<eng::Button>()) << "the game's controls answer again";
}

TEST_F(HouseAds, AScriptedResultTakesThePanelAwayWithOneResult) {
    AppRun run(data.path());
    initialise(run).showRewardedVideo();
    ASSERT_TRUE(AdMediation::simulatedResult("finished"));
    EXPECT_EQ(panel(run), nullptr);
    EXPECT_FALSE(eng::UISystem::of(run.world()).click(HouseAdPresenter::kCloseName));
    // Runs past the point where the panel's own countdown would have ended, to show that it adds
    // no second result to the scripted one.
    run.seconds(HouseAdPresenter::kRewardedSeconds + 1.0f);
    EXPECT_EQ(results, std::vector<BRRewardedAdResult>{BRRewardedAdResult::Finished});
}

TEST_F(HouseAds, TheBannerIsAStripAtTheBottomThatLetsTouchesThroughAndSurvivesSceneLoads) {
    AppRun run(data.path());
    // A width other than 720 makes scaling visible. At 800 a layout unit is 800 / 720, about 1.11
    // pixels, so the strip must be taller than kBannerHeight by that factor.
    run.world().input().setScreenSize(800, 1400);
    BRAdvertisementManager& ads = initialise(run);
    EXPECT_FALSE(exists(run, HouseAdPresenter::kBannerName));
    ads.loadBanner();
    eng::Entity* banner = run.world().find(HouseAdPresenter::kBannerName);
    ASSERT_NE(banner, nullptr);
    EXPECT_LT(banner->getComponent<eng::Canvas>()->sortingOrder, HouseAdPresenter::kAdSortingOrder);
    eng::Entity* strip = run.world().find(HouseAdPresenter::kBannerStripName);
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(strip->getComponent<eng::Image>(), nullptr);
    const eng::Rect2D rect = *strip->getComponent<eng::RectTransform>()->screenRect();
    EXPECT_FLOAT_EQ(rect.min.y, 0.0f);
    EXPECT_FLOAT_EQ(rect.width(), 800.0f);
    EXPECT_NEAR(rect.height(), HouseAdPresenter::kBannerHeight * 800.0f / 720.0f, 0.01f);
    // The strip is drawn but is no control, so a touch near the bottom edge still belongs to the
    // game.
    EXPECT_FALSE(eng::UISystem::of(run.world()).isOverControl(glm::vec2(400.0f, 20.0f)));

    std::filesystem::create_directories(data.path() + "/Scenes");
    // Loading a scene without entities leaves only what is persistent, so finding the strip
    // afterwards proves that it is kept.
    data.write("Scenes/Empty.json", R"({"entities": []})");
    ASSERT_TRUE(run.world().loadSceneNow("Empty"));
    run.frames(1);
    EXPECT_NE(run.world().find(HouseAdPresenter::kBannerStripName), nullptr);

    // The cast holds because initialise made the factory return a HouseAdPresenter.
    auto& presenter = static_cast<HouseAdPresenter&>(ads.mediation().presenter());
    presenter.hideBanner();
    run.frames(1);
    EXPECT_FALSE(exists(run, HouseAdPresenter::kBannerName));
    EXPECT_FALSE(presenter.bannerShown());
}

TEST_F(HouseAds, AFullScreenAdvertisementSurvivesASceneLoadAndStillEnds) {
    AppRun run(data.path());
    std::filesystem::create_directories(data.path() + "/Scenes");
    data.write("Scenes/Empty.json", R"({"entities": []})");
    initialise(run).showRewardedVideo();
    run.seconds(1.0f);
    ASSERT_TRUE(run.world().loadSceneNow("Empty"));
    run.frames(1);
    ASSERT_NE(panel(run), nullptr);
    // Still being found is not enough: the close control must also work after the load and report
    // the early close as a skip.
    ASSERT_TRUE(eng::UISystem::of(run.world()).click(HouseAdPresenter::kCloseName));
    run.frames(1);
    EXPECT_EQ(results, std::vector<BRRewardedAdResult>{BRRewardedAdResult::Skipped});
}
