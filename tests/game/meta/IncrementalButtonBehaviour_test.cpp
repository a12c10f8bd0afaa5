// The upgrade buttons on the real screens: prices and modes from the money, paying, the rewarded mode
// with "Ad not ready" and a watched video, the rewarded handler's life, and money and prices that stop
// at the largest amount.
#include <climits>

#include "engine/ui/Text.h"
#include "game/crowd/StackingManager.h"
#include "game/levelend/DiamondCollect.h"
#include "game/meta/IncrementalButtonBehaviour.h"
#include "game/meta/IncrementalManager.h"
#include "game/meta/LevelEndIncrementalButtonManager.h"
#include "game/meta/MoneyWarningBehaviour.h"
#include "tests/game/meta/MoneyLoopTest.h"

namespace {

using moneytest::MoneyLoopTest;
using moneytest::Progress;
using ButtonType = IncrementalButtonBehaviour::ButtonType;

class UpgradeTest : public MoneyLoopTest {
protected:
    IncrementalButtonBehaviour& button(const std::string& name) {
        eng::Entity* e = run->world().find(name);
        EXPECT_NE(e, nullptr) << name;
        return *e->getComponent<IncrementalButtonBehaviour>();
    }
    // The arena's level-end screen shows its buttons (as at the end of the fight) and they take their first frame.
    void showLevelEndButtons() {
        LevelEndIncrementalButtonManager::instance->ActiveButtons();
        run->frames(1);
    }
    static std::string price(IncrementalButtonBehaviour& b) { return b.priceText()->text; }
    static std::string level(IncrementalButtonBehaviour& b) { return b.levelText()->text; }
    static bool adsIcon(IncrementalButtonBehaviour& b) { return b.AdsIcon->activeSelf(); }
};

TEST_F(UpgradeTest, PayingLeavesTheChangeRaisesTheLevelAndTheRefreshTurnsToTheVideo) {
    bootWith(2, Progress{.money = 100, .earningLevel = 2});
    IncrementalButtonBehaviour& earning = button("EarningButton");
    EXPECT_EQ(price(earning), "100金");
    EXPECT_EQ(level(earning), "等级2");
    EXPECT_FALSE(adsIcon(earning));

    ASSERT_TRUE(press("EarningButton"));
    EXPECT_EQ(save().money, 0);
    EXPECT_EQ(save().earningLevel, 3);
    const auto events = run->records("analytics");
    ASSERT_EQ(events.back().value("type", ""), "income_level_increased");
    EXPECT_EQ(events.back()["params"], nlohmann::json::parse(R"([["current_income_level", 3]])"));
    // 3 x 50 = 150 is more than the 0 left: the button now offers the upgrade for a video.
    EXPECT_EQ(price(earning), " 免费!");
    EXPECT_EQ(level(earning), "等级3");
    EXPECT_TRUE(adsIcon(earning));
    EXPECT_TRUE(earning.shouldWatchAds);
    EXPECT_EQ(run->records("ad").back().value("op", ""), "loaded") << "no video was asked for";
}

TEST_F(UpgradeTest, WithoutAVideoTwoQuickPressesShowAdNotReadyOnceAndChangeNothing) {
    bootWith(4, Progress{.money = 149, .attackLevel = 3}, false);
    showLevelEndButtons();
    IncrementalButtonBehaviour& attack = button("AttackButton");
    EXPECT_EQ(price(attack), " 免费!") << "149 is less than 3 x 50";
    EXPECT_TRUE(adsIcon(attack));

    ASSERT_TRUE(press("AttackButton"));
    run->seconds(0.5f);
    ASSERT_TRUE(press("AttackButton"));
    EXPECT_EQ(notices("Ad not ready"), 1) << "the second one is dropped while the first rises";
    EXPECT_EQ(save().money, 149);
    EXPECT_EQ(save().attackLevel, 3);
    run->seconds(1.0f);
    EXPECT_FALSE(MoneyWarningBehaviour::instance->warningText->enabled()) << "faded out and hidden";
}

TEST_F(UpgradeTest, AWatchedCrowdSizeVideoAddsAMemberAndResetsTheInterstitialTimer) {
    bootWith(2, Progress{.money = 0, .StackLevel = 1});
    const size_t crowd = StackingManager::instance->myStackList.size();
    ads().interstitialTimer = 20.0f;
    ASSERT_TRUE(press("StackButton"));
    EXPECT_EQ(run->count("ad", "op", "showRewardedVideo"), 1);
    endVideo("finished");
    EXPECT_EQ(save().StackLevel, 2);
    EXPECT_EQ(StackingManager::instance->myStackList.size(), crowd + 1);
    EXPECT_EQ(run->analytics("stack_incremental_claimed"), 1);
    EXPECT_LT(ads().interstitialTimer, 0.1f);

    // The handler was used up by its result: a stray second result grants nothing.
    BRAdvertisementManager::Instance().rewardedAdResultCallback(BRRewardedAdResult::Finished);
    EXPECT_EQ(save().StackLevel, 2);
}

TEST_F(UpgradeTest, AVideoThatEndsAfterItsScreenIsGoneGrantsNothing) {
    bootWith(2, Progress{.money = 0});
    ASSERT_TRUE(press("EarningButton"));
    run->reload();  // the level scene loads again while the video plays
    endVideo("finished");
    EXPECT_EQ(save().earningLevel, 1);
    EXPECT_EQ(run->analytics("earning_incremental_claimed"), 0);
}

TEST_F(UpgradeTest, APriceShownBeforeTheMoneyWasSpentElsewhereWarnsNotEnoughMoney) {
    bootWith(2, Progress{.money = 50, .earningLevel = 1});
    EXPECT_EQ(price(button("EarningButton")), "50金");
    save().money = 10;  // spent without this screen being refreshed
    ASSERT_TRUE(press("EarningButton"));
    EXPECT_EQ(notices("Not enough money!"), 1);
    EXPECT_EQ(save().earningLevel, 1);
    EXPECT_EQ(save().money, 10);
}

TEST_F(UpgradeTest, PricesAndMoneyStopAtTheLargestAmount) {
    // 50 x 50,000,000 would wrap round to a negative price that pays the player.
    bootWith(2, Progress{.money = 1000, .earningLevel = 50000000});
    IncrementalButtonBehaviour& earning = button("EarningButton");
    EXPECT_EQ(earning.price(), INT_MAX);
    EXPECT_TRUE(earning.shouldWatchAds);
    ASSERT_TRUE(press("EarningButton"));
    EXPECT_EQ(save().money, 1000);

    save().money = INT_MAX - 10;
    DiamondCollect::instance->LevelEndDiamond(100);
    EXPECT_EQ(save().money, INT_MAX);
}

TEST_F(UpgradeTest, TheStartScreenShowsFromLevelTwoUntilTheRunStarts) {
    bootWith(1, Progress{});
    EXPECT_FALSE(run->world().find("EarningButton")) << "never on level 1";
    bootWith(2, Progress{});
    ASSERT_TRUE(run->world().find("EarningButton"));
    run->world().input().setTouches({eng::Touch{0, eng::TouchPhase::Began, {360.0f, 400.0f}, {0.0f, 0.0f}}});
    run->frames(1);
    run->world().input().setTouches({});
    EXPECT_TRUE(game().isPlaying);
    EXPECT_FALSE(IncrementalManager::instance->entity().activeInHierarchy());
}

}  // namespace
