// The payout: saved at once from the saved money, up to 20 sprites flying to the counter, the count-up,
// and the money transaction with the new balance.
#include <ostream>
#include <string>

#include "engine/ui/Text.h"
#include "tests/game/levelend/LevelEndTestScene.h"

namespace {

using levelendtest::LevelEndTest;

// Pays out through LevelEndDiamond and follows two figures that differ for a while: the saved
// money, which is final as soon as the call returns, and the counter's text, which begins to climb
// a second later. storeProgress comes before load, so that the scene starts with the stored level.
// The tests after the table hold the rule that a payout is added to the saved money and not to the
// number on the counter.
std::string counterText() { return DiamondCollect::instance->diamondCountTxt->text; }

struct PayoutCase {
    int amount;
    size_t sprites;
};
void PrintTo(const PayoutCase& c, std::ostream* os) { *os << "payout of " << c.amount; }

class PayoutTest : public LevelEndTest, public ::testing::WithParamInterface<PayoutCase> {};

TEST_P(PayoutTest, SavedAtOnceThenSpritesAndCountUp) {
    const PayoutCase c = GetParam();
    storeProgress(4, -1);
    load(100, 1);
    ASSERT_EQ(counterText(), "100");

    counter().LevelEndDiamond(c.amount);

    EXPECT_EQ(save().money, 100 + c.amount) << "saved before any visual";
    EXPECT_EQ(spritesFlying(), c.sprites);
    const auto transactions = ofKind("transaction");
    ASSERT_EQ(transactions.size(), 1u) << "reported also for nothing paid";
    EXPECT_EQ(transactions[0]["type"], "money");
    EXPECT_EQ(transactions[0]["amount"], c.amount);
    EXPECT_EQ(transactions[0]["finalAmount"], 100 + c.amount);
    EXPECT_EQ(transactions[0]["source"], "level_complete_money");
    EXPECT_EQ(transactions[0]["level"], 4);

    seconds(0.9f);
    EXPECT_EQ(counterText(), "100") << "the count-up starts after a second";
    // With the 0.9 s above, this ends 0.2 s after the last step is due: 35 steps at 60 frames a
    // second take 0.58 s, so the count-up is over at 1.58 s and the check comes at 1.78 s.
    seconds(0.2f + c.amount / 60.0f + 0.1f);
    EXPECT_EQ(counterText(), std::to_string(100 + c.amount)) << "one step a frame";
    EXPECT_EQ(counter().diamondCount, 100 + c.amount);
    seconds(1.5f);
    EXPECT_EQ(spritesFlying(), 0u) << "every sprite reached the counter";
    // One soft haptic for each sprite, not for each unit of money: 20 for a payout of 35.
    EXPECT_EQ(haptics("soft"), static_cast<int>(c.sprites));
    EXPECT_EQ(counterText(), std::to_string(100 + c.amount));
}

INSTANTIATE_TEST_SUITE_P(Payouts, PayoutTest,
                         ::testing::Values(PayoutCase{35, 20}, PayoutCase{3, 3}, PayoutCase{0, 0}));

TEST_F(LevelEndTest, AnUpgradeBoughtBeforeAPayoutIsNotRefunded) {
    storeProgress(4, -1);
    load(100, 1);
    // An upgrade costs 50; the counter was last counted at 100.
    save().money -= 50;
    save().SaveManagerSave();
    counter().UpdateDiamondText();
    counter().LevelEndDiamond(35);
    // 100 - 50 + 35 = 85. Adding to the 100 last counted would give 135 and hand the price of the
    // upgrade back.
    EXPECT_EQ(save().money, 85);
    EXPECT_EQ(ofKind("transaction").back()["finalAmount"], 85);
    seconds(2.0f);
    EXPECT_EQ(counterText(), "85");
}

TEST_F(LevelEndTest, APayoutDuringAnotherOnesCountUpLosesNothing) {
    storeProgress(4, -1);
    load(100, 1);
    counter().LevelEndDiamond(30);
    // The count-up has run for 0.2 s, about 12 of its 30 steps, so the counter shows neither the
    // old nor the new balance when the second payout arrives.
    seconds(1.2f);  // part of the 30 counted
    counter().LevelEndDiamond(20);
    EXPECT_EQ(save().money, 150);
    EXPECT_EQ(ofKind("transaction").back()["finalAmount"], 150);
    seconds(3.0f);
    EXPECT_EQ(counterText(), "150");
    EXPECT_EQ(counter().diamondCount, 150);
}

}  // namespace
