// The end-block ladder: block looks, the highscore mark and key, the money earned, the 0-point block
// and a ladder whose column reached no block, and the ladder's one payment.
#include <ostream>
#include <string>

#include "engine/graphics/MeshRenderer.h"
#include "engine/ui/WorldText.h"
#include "tests/game/levelend/LevelEndTestScene.h"

namespace {

using levelendtest::LevelEndTest;

// No highscore key is stored, so no block carries the mark and every block checked must read as
// its plain multiplier. Points 1 and 7 take the odd look, mat2, and 2 takes the even one, mat1.
TEST_F(LevelEndTest, BlocksShowTheirMultiplierOnTheEvenOrOddLook) {
    storeProgress(2, -1);
    load();
    ASSERT_EQ(ladder().levelBlocks.size(), 15u);
    for (int points : {1, 2, 7}) {
        EndBlockBehaviour* b = block(points);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->shownText(), std::to_string(points) + "X") << "first run: nothing is marked";
        EXPECT_EQ(b->getComponent<eng::MeshRenderer>()->sharedMaterial(), points % 2 ? b->mat2 : b->mat1);
    }
}

struct HighscoreCase {
    const char* name;
    int stored;   // -1: no key yet (first run)
    int reached;  // -1: the column reached no block
    int level;
    int earningLevel;
    int keyAfter;   // -1: still no key
    int marked;     // the block showing the mark afterwards (0: none)
    // Points of the block reached times the earning level, so block 5 at earning level 2 gives 10;
    // zero when no block was reached.
    int money;
    // One pulse only when the key is beaten or set for the first time; equalling the stored
    // highscore gives none.
    int successPulses;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HighscoreCase; a failing case is then reported by its name instead of its raw bytes.
void PrintTo(const HighscoreCase& c, std::ostream* os) { *os << c.name; }

// The parameter comes in through WithParamInterface because LevelEndTest already derives from
// ::testing::Test; TestWithParam would bring in a second Test base.
class HighscoreTest : public LevelEndTest, public ::testing::WithParamInterface<HighscoreCase> {};

TEST_P(HighscoreTest, TheBlockReachedIsScored) {
    const HighscoreCase c = GetParam();
    storeProgress(c.level, c.stored);
    load(0, c.earningLevel);
    // block() returns null for points that no block has, so the first-run value of -1 must not
    // reach the dereference below.
    if (c.stored > 0) {
        EXPECT_EQ(block(c.stored)->shownText(), EndBlockBehaviour::kHighscoreText) << "marked at the start";
    }
    // For a reached value of -1 the pointer stays as the load left it, which is how a column that
    // reached no block looks to the ladder.
    if (c.reached > 0) ladder().curLevelBlock = &block(c.reached)->entity();

    ladder().CheckNewHighscore();
    GameManager::instance->CompleteLevel();

    EXPECT_EQ(ladder().currentEarnedMoney, c.money);
    EXPECT_EQ(storedHighscore(), c.keyAfter);
    EXPECT_EQ(haptics("success"), c.successPulses);
    // Block 1 serves as the sample of plain size and ink, which works because no case ends with
    // the mark on it. A new case with marked = 1 would compare every other block against the
    // mark's own look.
    const float multiplierSize = block(1)->getComponentInChildren<eng::WorldText>()->fontSize;
    const glm::vec4 multiplierInk = block(1)->getComponentInChildren<eng::WorldText>()->color;
    for (const auto& b : ladder().levelBlocks) {
        // The loop visits the whole ladder so that a mark left behind is caught too: with 3 stored
        // and 5 reached, block 3 starts marked and must read 3X again once block 5 has the mark.
        const bool mark = b->myPoint == c.marked;
        EXPECT_EQ(b->shownText(), mark ? std::string(EndBlockBehaviour::kHighscoreText) : std::to_string(b->myPoint) + "X")
            << "block " << b->myPoint;
        // The longer mark is set smaller, and a block that loses it gets its multiplier's size back.
        const eng::WorldText* text = b->getComponentInChildren<eng::WorldText>();
        EXPECT_FLOAT_EQ(text->fontSize, mark ? multiplierSize * EndBlockBehaviour::kHighscoreSizeShare : multiplierSize)
            << "block " << b->myPoint;
        EXPECT_EQ(text->color, mark ? EndBlockBehaviour::kHighscoreColour : multiplierInk) << "block " << b->myPoint;
    }
    EXPECT_EQ(ofKind("analytics").back().value("type", ""), "level_completed") << "the level completes";
}

INSTANTIATE_TEST_SUITE_P(
    Ladder, HighscoreTest,
    ::testing::Values(HighscoreCase{"FiveOverAStoredThree", 3, 5, 4, 2, 5, 5, 10, 1},
                      HighscoreCase{"FiveOverThreeFromLevelNineEarnsHalf", 3, 5, 9, 2, 5, 5, 5, 1},
                      HighscoreCase{"EqualToTheStoredOne", 5, 5, 4, 2, 5, 5, 10, 0},
                      HighscoreCase{"BelowTheStoredOne", 6, 2, 4, 1, 6, 6, 2, 0},
                      HighscoreCase{"FirstRun", -1, 4, 3, 1, 4, 4, 4, 1},
                      HighscoreCase{"NoBlockReachedEarnsNothing", 3, -1, 4, 2, 3, 3, 0, 0},
                      // Earnings are halved from level 8 on, truncated: 7 x 3 = 21 becomes 10.
                      HighscoreCase{"OddEarningsOnLevelSevenInFull", 9, 7, 7, 3, 9, 9, 21, 0},
                      HighscoreCase{"OddEarningsOnLevelEightHalved", 9, 7, 8, 3, 9, 9, 10, 0}),
    [](const ::testing::TestParamInfo<HighscoreCase>& info) { return std::string(info.param.name); });

// The zero block is made by rewriting block 1 after the load, and block(0) then finds it because
// the lookup goes by myPoint. CheckNewHighscore alone fails the level; were the later
// CompleteLevel to act, the last analytics record would no longer be level_failed. The stored 2
// must survive.
TEST_F(LevelEndTest, AZeroPointBlockFailsTheLevelAndTheCompletionAfterItDoesNothing) {
    storeProgress(4, 2);
    load();
    block(1)->myPoint = 0;
    ladder().curLevelBlock = &block(0)->entity();
    ladder().CheckNewHighscore();
    GameManager::instance->CompleteLevel();
    EXPECT_EQ(haptics("failure"), 1);
    EXPECT_EQ(ofKind("analytics").back().value("type", ""), "level_failed");
    EXPECT_EQ(storedHighscore(), 2);
    EXPECT_FALSE(ladder().claimButton->activeSelf()) << "nothing to claim";
}

// The ladder's money is paid by the level-end control, once however often it is pressed.
void pressTwice(LevelEndController& ladder) {
    // Both payout routes are tried, the normal one twice and then the lucky wheel, so a guard kept
    // separately for each route would still pay too much and fail the callers.
    ladder.GiveNormalMoney();
    ladder.GiveNormalMoney();
    ladder.GiveLuckyWheelMoney();
}

TEST_F(LevelEndTest, TheLadderPaysItsMoneyOnce) {
    storeProgress(4, -1);
    load(100, 2);
    ladder().curLevelBlock = &block(6)->entity();
    ladder().CheckNewHighscore();
    EXPECT_TRUE(ladder().claimButton->activeSelf());
    pressTwice(ladder());
    // The 100 saved plus block 6 times earning level 2, which is 12; level 4 is below the halving.
    EXPECT_EQ(save().money, 112);
    EXPECT_FALSE(ladder().claimButton->activeSelf());
    EXPECT_EQ(ofKind("transaction").size(), 1u);
}

TEST_F(LevelEndTest, TheFirstLevelPaysFiftyWhateverBlockWasReached) {
    storeProgress(1, -1);
    load(100, 2);
    ladder().curLevelBlock = &block(6)->entity();
    ladder().CheckNewHighscore();
    pressTwice(ladder());
    // The 100 saved plus the fixed 50; the block's own 6 x 2 = 12 is not paid on level 1.
    EXPECT_EQ(save().money, 150);
}

}  // namespace
