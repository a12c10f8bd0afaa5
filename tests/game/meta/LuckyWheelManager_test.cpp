// The lucky wheel on the real arena level: the offer from the segment the needle entered, the claim
// for a watched video, a skipped video, no thanks through the interstitial, and leaving once.
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/levelend/LevelEndFightManager.h"
#include "game/meta/LevelEndIncrementalButtonManager.h"
#include "game/meta/LevelLeaving.h"
#include "game/meta/LuckyWheelManager.h"
#include "game/meta/MoneyWarningBehaviour.h"
#include "tests/game/meta/MoneyLoopTest.h"

namespace {

using moneytest::MoneyLoopTest;
using moneytest::Progress;

// Each test reaches the wheel as a player would, by winning level 4 and pressing on, so wheel()
// may be used only after openWheel, which checks that the instance exists.
class LuckyWheelTest : public MoneyLoopTest {
protected:
    // Level 4 won with `survivors` left: the level-end screen leads on to the wheel.
    void openWheel(int survivors, int earningLevel, bool adsReady = true) {
        bootWith(4, Progress{.earningLevel = earningLevel}, adsReady);
        game().isPlaying = true;
        LevelEndFightManager& fight = *LevelEndFightManager::instance;
        // The real crowd is replaced by bare entities, so the number of survivors is exactly what
        // the test asked for, and the expected offers can be worked out by hand.
        fight.stackmanList.clear();
        for (int i = 0; i < survivors; ++i) fight.stackmanList.push_back(run->world().createEntity("Survivor"));
        fight.FinishLevelWait();
        run->frames(1);
        // Read once the level end has run its frame and before the wheel opens, so later
        // comparisons with it see only what the wheel pays.
        moneyBefore = save().money;
        ASSERT_TRUE(press("NextButton"));
        ASSERT_TRUE(LuckyWheelManager::instance);
    }
    LuckyWheelManager& wheel() { return *LuckyWheelManager::instance; }
    // Runs until the needle enters a segment of multiplier `x`.
    void needleOn(int x) {
        // The needle is checked before each frame is run, so nothing moves if it is already on x.
        // The search gives up after 180 frames, and the assertion then reports the segment it was
        // on.
        for (int frame = 0; frame < 60 * 3 && wheel().currentX != x; ++frame) run->frames(1);
        ASSERT_EQ(wheel().currentX, x);
    }
    int moneyBefore = 0;
};

TEST_F(LuckyWheelTest, TheOfferIsTheMultiplierTimesTheFightMoney) {
    openWheel(10, 2);
    EXPECT_EQ(wheel().MoneyText->text, "0金") << "before the needle entered a segment";
    needleOn(3);
    EXPECT_EQ(wheel().multipliedMoney, 210) << "3 x (10 x 2 + 50)";
    EXPECT_EQ(wheel().MoneyText->text, "210金");
    EXPECT_EQ(LuckyWheelManager::OfferFor(3, 0, 2), 150) << "no survivors: x times 50";
}

TEST_F(LuckyWheelTest, AWatchedClaimPaysTheOfferAndLoadsTheNextLevelOnce) {
    openWheel(10, 2);
    needleOn(5);
    ads().interstitialTimer = 12.0f;
    ASSERT_TRUE(press("ClaimButton"));
    ASSERT_TRUE(press("ClaimButton")) << "a second press while the video plays asks for nothing more";
    EXPECT_EQ(run->count("ad", "op", "showRewardedVideo"), 1);
    // Read after the presses, since each press runs a frame in which the offer could still change.
    const int offer = wheel().multipliedMoney;
    endVideo("finished");
    EXPECT_EQ(save().money, moneyBefore + offer);
    // endVideo runs only three frames, about 0.05 s, so a level start as the last record also
    // shows that this path skips the 0.3 s wait that follows an interstitial.
    const auto claimed = run->records("analytics").back();
    EXPECT_EQ(claimed.value("type", ""), "level_started") << "the next level is up";
    EXPECT_EQ(run->analytics("lucky_wheel_claimed"), 1);
    EXPECT_EQ(run->storedLevel(), 5);
    EXPECT_LT(ads().interstitialTimer, 0.2f);
    EXPECT_EQ(run->analytics("interstitial_showed"), 0) << "the claim's path asks for no interstitial";
}

TEST_F(LuckyWheelTest, ASkippedVideoChangesNothing) {
    openWheel(10, 2);
    needleOn(3);
    ads().interstitialTimer = 12.0f;
    ASSERT_TRUE(press("ClaimButton"));
    endVideo("skipped");
    run->seconds(0.5f);
    EXPECT_EQ(save().money, moneyBefore);
    EXPECT_EQ(run->analytics("lucky_wheel_claimed"), 0);
    EXPECT_EQ(run->storedLevel(), 4);
    // The timer went on counting from 12, whereas a finished video would have put it back to zero.
    EXPECT_GT(ads().interstitialTimer, 12.0f);
    EXPECT_TRUE(run->world().find("ClaimButton")) << "the wheel stays open";
}

TEST_F(LuckyWheelTest, NoThanksPaysNothingAndLoadsTheNextLevelAfterTheInterstitialRequest) {
    openWheel(10, 2);
    run->seconds(2.5f);  // the no-thanks control has grown in
    // High enough for the interstitial to be recorded, and the timing check below needs that
    // record.
    ads().interstitialTimer = 31.0f;
    ASSERT_TRUE(press("NoThanksButton"));
    // press returns whether the control was clicked, not whether the wheel acted on it. That the
    // extra presses did nothing shows in the single level step and the zero video count below.
    ASSERT_TRUE(press("NoThanksButton"));
    ASSERT_TRUE(press("ClaimButton")) << "too late: the level is being left";
    run->seconds(0.5f);
    const auto shown = run->records("analytics");
    // The -1 marks a record that was not found, which the assertions below reject before the two
    // times are compared.
    double asked = -1, next = -1;
    for (const auto& r : shown) {
        if (r.value("type", "") == "interstitial_showed") asked = r.value("t", 0.0);
        if (r.value("type", "") == "level_started" && r.value("level", 0) == 5) next = r.value("t", 0.0);
    }
    ASSERT_GT(asked, 0.0);
    ASSERT_GT(next, 0.0);
    // Both times fall on whole frames, so the gap may be off by up to one and a half frames, 0.025
    // s.
    EXPECT_NEAR(next - asked, LevelLeaving::kAfterInterstitialSeconds, 1.5 / 60.0);
    EXPECT_EQ(run->storedLevel(), 5) << "one level on";
    EXPECT_EQ(save().money, moneyBefore);
    EXPECT_EQ(run->count("ad", "op", "showRewardedVideo"), 0);
}

TEST_F(LuckyWheelTest, WithoutAVideoTheClaimWarnsAndTheWheelStaysOpen) {
    openWheel(3, 1, false);
    ASSERT_TRUE(press("ClaimButton"));
    EXPECT_EQ(notices("Ad not ready"), 1);
    EXPECT_FALSE(wheel().leaving());
}

TEST_F(LuckyWheelTest, TheNoThanksControlStaysHiddenForItsDelay) {
    openWheel(3, 1);
    eng::Entity* noThanks = run->world().find("NoThanksButton");
    ASSERT_TRUE(noThanks);
    // The point lies on the control's place on the screen. Another button or none at all may
    // answer there, just not this one.
    eng::Button* under = eng::UISystem::of(run->world()).buttonAt({360.0f, 300.0f});
    EXPECT_TRUE(under == nullptr || &under->entity() != noThanks) << "scaled to nothing: nothing to press";
    // Still at zero after 1 s and full size after 2.5 s, so the delay and the growth both end in
    // between. The no-thanks test above waits 2.5 s for the same reason.
    run->seconds(1.0f);
    EXPECT_FLOAT_EQ(noThanks->transform().localScale().x, 0.0f);
    run->seconds(1.5f);
    EXPECT_FLOAT_EQ(noThanks->transform().localScale().x, 1.0f);
}

}  // namespace
