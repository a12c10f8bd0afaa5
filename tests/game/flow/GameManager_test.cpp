// The level's start report, review prompt, completion and failure, and interstitial pacing.
#include <filesystem>
#include <fstream>

#include "engine/anim/Animator.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/flow/AdsManager.h"
#include "game/flow/GameManager.h"
#include "game/publisher/PublisherRun.h"
#include "game/publisher/ReviewManager.h"
#include "tests/game/flow/FlowTestSupport.h"

namespace flowtest {
namespace {

// The run is created by bootAt() and not by the fixture, so a test can first choose the store's
// answer and the remote values. The other helpers reach into the running level scene and are valid
// only after a boot.
class GameManagerTest : public FlowTest {
protected:
    GameManager& game() { return *GameManager::instance.get(); }
    int reviewRequestError = ReviewManager::kNoError;  // what the store answers a review request with
    // Walks from the menu entity to its canvas and then to the panel, which also finds panels that
    // are still inactive. The name must exist, as nothing here checks for null.
    eng::Entity* panel(const char* name) {
        eng::Transform* canvas = run->world().find(EntityName::Menu)->transform().find(EntityName::MenuCanvas);
        return &canvas->find(name)->entity();
    }
    // The store's answer, the remote values and the stored level are all set between creating the
    // run and booting it, because the level scene acts on them as soon as it loads.
    void bootAt(int level) {
        run = std::make_unique<GameRun>(data.path());
        PublisherRun::of(run->world()).hostChoices.reviewRequestError = reviewRequestError;
        if (!remoteValues.empty()) setRemote(*run, remoteValues);
        run->setStoredLevel(level);
        run->boot();
    }
    // A clash-zone enemy on the track, running the stickman controller.
    eng::Animator* addHordeEnemy(const std::string& name) {
        eng::Entity* enemy = run->world().createEntity(name);
        enemy->setTag(Tag::HordeEnemy);
        eng::Animator* animator = enemy->addComponent<eng::Animator>();
        animator->setController("Animators/Stackman");
        return animator;
    }
    std::unique_ptr<GameRun> run;
    std::string remoteValues;  // the remote values of the next run booted, as JSON; empty: none
};

TEST_F(GameManagerTest, LevelSceneReportsItsStartAndShowsTheLevelNumber) {
    bootAt(12);
    const auto started = run->records("analytics");
    // Fatal because front() on an empty list is undefined. The next line also requires the first
    // analytics record to carry the level; the fallback of 0 makes a missing field fail.
    ASSERT_EQ(run->analytics("level_started"), 1);
    EXPECT_EQ(started.front().value("level", 0), 12);
    EXPECT_FALSE(game().isPlaying);
    EXPECT_EQ(run->world().time().targetFrameRate, GameManager::kFrameRateCap);
    EXPECT_EQ(game().winPanel.get(), panel(EntityName::WinUI));
    EXPECT_EQ(game().losePanel.get(), panel(EntityName::LoseUI));
    EXPECT_EQ(run->world().find("LevelText")->getComponent<eng::Text>()->text, "关卡  12");
}

TEST_F(GameManagerTest, LevelWithoutASpawnableTemplateFailsAtOnce) {
    // A content folder like the packaged one whose level 4 template is missing or broken (the built-in
    // lists lead to the same template, so the fallback fails too).
    for (const char* broken : {"", "[1, 2, 3]", "{\"name\": \"Level4\", \"children\": ["}) {
        SCOPED_TRACE(broken);
        TempDir content;
        // Links everything but LevelData from the packaged content, so the test can supply its own
        // level folder without touching the real one.
        for (const auto& entry : std::filesystem::directory_iterator(contentDir()))
            if (entry.path().filename() != "LevelData")
                std::filesystem::create_symlink(std::filesystem::absolute(entry.path()),
                                                std::filesystem::path(content.path()) / entry.path().filename());
        std::filesystem::create_directory(content.path() + "/LevelData");
        // An empty case writes no file, which leaves the template missing. The others are valid
        // JSON of the wrong type and JSON that is cut off.
        if (*broken) std::ofstream(content.path() + "/LevelData/Level4.json") << broken;
        TempDir dir;
        // Not booted through bootAt(), which would use the packaged content.
        run = std::make_unique<GameRun>(dir.path(), content.path());
        run->setStoredLevel(4);
        run->boot();
        run->frames(2);
        EXPECT_EQ(run->spawnedLevel(), nullptr);
        EXPECT_TRUE(panel(EntityName::LoseUI)->activeSelf());
        EXPECT_FALSE(game().isPlaying);
        EXPECT_EQ(run->analytics("level_failed"), 1);
        EXPECT_TRUE(run->logged("level 4: no level template could be spawned"));
        // Holds the space key for two frames to try to start play after the failure.
        run->world().input().setSpace(true);
        run->frames(2);
        EXPECT_FALSE(game().isPlaying) << "nothing starts play on the empty track";
        run->world().input().setSpace(false);
        // The fixture's run outlives this loop body, while the two folders do not, so the world is
        // destroyed before its folders are removed. It also keeps the next pass from building a
        // second world while the old one still exists.
        run.reset();
    }
}

TEST_F(GameManagerTest, ReviewIsRequestedOnEveryLoadOfLevelTwoOnly) {
    bootAt(2);
    run->reload();
    run->frames(3);
    // One request for the boot and one for the reload.
    EXPECT_EQ(run->review("requestReviewFlow"), 2);
    EXPECT_EQ(run->review("launchReviewFlow"), 2);

    // The levels on either side of 2. Each gets its own folder, so no stored level carries over.
    for (int level : {1, 3}) {
        SCOPED_TRACE(level);
        TempDir dir;
        GameRun other(dir.path());
        other.setStoredLevel(level);
        other.boot();
        other.frames(3);
        EXPECT_EQ(other.review("requestReviewFlow"), 0);
    }
}

TEST_F(GameManagerTest, FailedReviewRequestShowsNoPrompt) {
    // Has to be set before bootAt(), which copies it into the run.
    reviewRequestError = 3;
    bootAt(2);
    run->frames(3);
    EXPECT_EQ(run->review("requestReviewFlow"), 1);
    EXPECT_EQ(run->review("launchReviewFlow"), 0);
}

TEST_F(GameManagerTest, CompletionIsReportedOnceAndOnlyWhilePlaying) {
    bootAt(4);
    // Play has not started yet, so this call must leave no report and no panel.
    game().CompleteLevel();
    EXPECT_EQ(run->analytics("level_completed"), 0);
    EXPECT_FALSE(panel(EntityName::WinUI)->activeSelf());

    // Set directly, which spares the test from starting play through input.
    game().isPlaying = true;
    game().CompleteLevel();
    // The first call has already cleared isPlaying, so this one must not report again.
    game().CompleteLevel();
    EXPECT_FALSE(game().isPlaying);
    EXPECT_EQ(run->analytics("level_completed"), 1);
    EXPECT_TRUE(run->logged("finish"));
    eng::Entity* win = panel(EntityName::WinUI);
    EXPECT_TRUE(win->activeSelf());
    EXPECT_TRUE(win->getComponent<eng::Animator>()->isInState(Anim::PanelAnim));
    // Read before another frame is stepped, while the panel is still at its starting offset; a
    // second later it has to be at 0.
    EXPECT_FLOAT_EQ(win->transform().localPosition().x, GameManager::kWinPanelLocalX);
    run->seconds(1.0f);
    EXPECT_NEAR(win->transform().localPosition().x, 0.0f, 1e-3f);  // slid into the menu
}

TEST_F(GameManagerTest, FailureAfterCompletionOnlyMakesTheClashEnemiesCheer) {
    bootAt(4);
    eng::Animator* enemies[] = {addHordeEnemy("Enemy A"), addHordeEnemy("Enemy B")};
    game().isPlaying = true;
    game().CompleteLevel();
    game().FailLevel();
    // Gives the animators a frame to move to the cheering state.
    run->frames(1);
    EXPECT_EQ(run->analytics("level_failed"), 0);
    EXPECT_FALSE(panel(EntityName::LoseUI)->activeSelf());
    for (eng::Animator* enemy : enemies) EXPECT_TRUE(enemy->isInState("Victory")) << enemy->name();
}

TEST_F(GameManagerTest, FailureIsReportedOnceAndBlocksALaterCompletion) {
    bootAt(4);
    eng::Animator* enemy = addHordeEnemy("Enemy");
    game().isPlaying = true;
    game().FailLevel();
    game().FailLevel();
    // The failure has ended play, so this completion must neither report nor open the win panel.
    game().CompleteLevel();
    run->frames(1);
    EXPECT_EQ(run->analytics("level_failed"), 1);
    EXPECT_EQ(run->analytics("level_completed"), 0);
    EXPECT_TRUE(panel(EntityName::LoseUI)->activeSelf());
    EXPECT_FALSE(panel(EntityName::WinUI)->activeSelf());
    EXPECT_TRUE(enemy->isInState("Victory"));
}

TEST_F(GameManagerTest, TheLosePanelRetriesAndTheNextLevelLoadsOnceHoweverOftenAskedFor) {
    bootAt(5);
    game().isPlaying = true;
    game().FailLevel();
    ASSERT_TRUE(eng::UISystem::of(run->world()).click("RetryButton"));
    run->frames(2);
    // Retrying reloads the same level: the stored level stays 5, and a second start report
    // appears.
    EXPECT_EQ(run->storedLevel(), 5);
    EXPECT_EQ(run->analytics("level_started"), 2);

    // Two level-end controls (or one pressed twice) in the frame before the reload: one level on.
    SceneManagement* scene = run->world().find(EntityName::SceneManager)->getComponent<SceneManagement>();
    // Both calls come before any frame is stepped, so the stored level must go from 5 to 6 and not
    // to 7.
    scene->LoadNextScene();
    scene->LoadNextScene();
    run->frames(2);
    EXPECT_EQ(run->storedLevel(), 6);
    EXPECT_EQ(run->spawnedLevelName(), "LevelTemplate6");
}

// These tests mostly write the timer by hand instead of waiting. An interstitial must already be
// held, otherwise a missing advertisement could be mistaken for the pacing holding it back.
class InterstitialPacingTest : public GameManagerTest {
protected:
    // Boots at `level` and waits until the advertisement service holds an interstitial.
    void bootWithAdsAt(int level) {
        bootAt(level);
        run->seconds(2.0f);
        ASSERT_TRUE(BRAdvertisementManager::Instance().isInterstitialReady());
    }
    AdsManager& ads() { return *AdsManager::instance.get(); }
};

TEST_F(InterstitialPacingTest, ShownOnlyWhenTheTimerIsPastTheLimit) {
    bootWithAdsAt(2);
    EXPECT_FLOAT_EQ(ads().interstitialTimeLimit, 30.0f);
    // Exactly at the limit is not enough: 30 shows nothing, while 30.01 below shows the
    // interstitial and puts the timer back to 0.
    ads().interstitialTimer = ads().interstitialTimeLimit;
    game().ShowInterstitial();
    EXPECT_EQ(run->analytics("interstitial_showed"), 0);

    ads().interstitialTimer = ads().interstitialTimeLimit + 0.01f;
    game().ShowInterstitial();
    EXPECT_EQ(run->analytics("interstitial_showed"), 1);
    EXPECT_EQ(run->analytics("Brisa_showInterstitial"), 1);
    EXPECT_EQ(ads().interstitialTimer, 0.0f);
}

TEST_F(InterstitialPacingTest, NeverShownOnLevelOne) {
    bootWithAdsAt(1);
    // Far beyond the limit, so the level is what holds the interstitial back.
    ads().interstitialTimer = 1000.0f;
    game().ShowInterstitial();
    EXPECT_EQ(run->analytics("interstitial_showed"), 0);
}

TEST_F(InterstitialPacingTest, TimerRunsAcrossSceneLoads) {
    bootWithAdsAt(2);
    AdsManager* first = &ads();
    // The 2 seconds of the boot helper, these 18 and the 11 after the reload make about 31, just
    // past the limit of 30. A timer restarted by the reload would reach only about 11.
    run->seconds(18.0f);
    run->reload();
    run->seconds(11.0f);
    EXPECT_EQ(&ads(), first);
    EXPECT_GT(ads().interstitialTimer, 30.0f);
    game().ShowInterstitial();
    EXPECT_EQ(run->analytics("interstitial_showed"), 1);
}

TEST_F(InterstitialPacingTest, ClosingAnInterstitialStartsThePacingOver) {
    bootWithAdsAt(3);
    ads().interstitialTimer = 31.0f;
    game().ShowInterstitial();
    run->seconds(1.0f);
    // Showing has already reset the timer, so it is let run for a second first. Otherwise the
    // reset on closing could not be told from the one on showing.
    ASSERT_GT(ads().interstitialTimer, 0.5f);
    ASSERT_TRUE(AdMediation::simulatedResult("skipped"));
    run->frames(2);
    // Two frames after closing add about 0.03 seconds; without a second reset the timer would be
    // above 1.
    EXPECT_LT(ads().interstitialTimer, 0.1f);
}

TEST_F(InterstitialPacingTest, RemoteTuningSetsTheLimitAndTheStartLevel) {
    remoteValues = R"({"InterstitialFrequency": "12.5", "InterstitialStartLevel": "4"})";
    bootWithAdsAt(3);
    EXPECT_FLOAT_EQ(ads().interstitialTimeLimit, 12.5f);
    // The timer is past the remote limit of 12.5, so the block must come from level 3 lying below
    // the remote start level of 4.
    ads().interstitialTimer = 13.0f;
    game().ShowInterstitial();
    EXPECT_EQ(run->analytics("interstitial_showed"), 0);
}

}  // namespace
}  // namespace flowtest
