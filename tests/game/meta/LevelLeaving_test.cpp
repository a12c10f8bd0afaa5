// Leaving a won ladder level: its claim pays, lets the counter count the money up, asks for an
// interstitial and loads the next level 0.3 s later, once however often it is pressed.
#include "engine/core/World.h"
#include "game/levelend/LevelEndController.h"
#include "game/meta/LevelLeaving.h"
#include "tests/game/meta/MoneyLoopTest.h"

namespace {

using moneytest::MoneyLoopTest;
using moneytest::Progress;

class LevelLeavingTest : public MoneyLoopTest {};

TEST_F(LevelLeavingTest, TheLadderClaimLeadsOnThroughTheInterstitialOnceTheMoneyIsCounted) {
    bootWith(3, Progress{.money = 5});
    game().isPlaying = true;
    LevelEndController& ladder = *LevelEndController::instance;
    ladder.currentEarnedMoney = 20;
    ads().interstitialTimer = 31.0f;
    const double claimed = run->world().clock();
    ladder.GiveNormalMoney();
    ladder.GiveNormalMoney();
    run->seconds(2.5f);
    EXPECT_EQ(save().money, 25) << "paid once";
    double asked = -1, next = -1;
    for (const auto& r : run->records("analytics")) {
        if (r.value("type", "") == "interstitial_showed" && r.value("level", 0) == 3) asked = r.value("t", 0.0);
        if (r.value("type", "") == "level_started" && r.value("level", 0) == 4) next = r.value("t", 0.0);
    }
    ASSERT_GT(asked, 0.0);
    ASSERT_GT(next, 0.0);
    EXPECT_GE(asked - claimed, 1.0 + 20 * 0.01) << "after the count-up";
    EXPECT_NEAR(next - asked, LevelLeaving::kAfterInterstitialSeconds, 1.5 / 60.0);
    EXPECT_EQ(run->storedLevel(), 4);
}

}  // namespace
