// The arena fight: both sides' levels and the AI crowd's size for a level (the remote table, the
// templates beyond it, odd remote arrays), the kill intervals, the fight on the real arena with its
// timers, and the victory's payout.
#include <climits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/flow/AiRemoteOptions.h"
#include "game/flow/LevelOptions.h"
#include "game/flow/LevelTemplateChoice.h"
#include "game/levelend/LevelEndAISystem.h"
#include "game/levelend/LevelEndFightManager.h"
#include "game/levelend/StatManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "tests/game/meta/MoneyLoopTest.h"

namespace {

using moneytest::MoneyLoopTest;
using moneytest::Progress;
using Fight = LevelEndFightManager;

struct StrengthCase {
    const char* name;
    int level;
    int attack, defence, stackLevel;
    aiRemoteOptions ai;
    std::vector<int> unique, recurring;
    float enemyAtk, enemyDef;
    int aiCount;
};
void PrintTo(const StrengthCase& c, std::ostream* os) { *os << c.name; }

class StrengthTest : public ::testing::TestWithParam<StrengthCase> {};

TEST_P(StrengthTest, LevelsAndCrowdSizeForTheLevel) {
    const StrengthCase& c = GetParam();
    LevelOptions levels;
    levels.uniqueLevels = c.unique;
    levels.recurringLevels = c.recurring;
    const Fight::Strength s = Fight::StrengthFor(c.level, c.attack, c.defence, c.stackLevel, c.ai, levels);
    EXPECT_FLOAT_EQ(s.playerAtk, static_cast<float>(c.attack));
    EXPECT_FLOAT_EQ(s.playerDef, static_cast<float>(c.defence));
    EXPECT_FLOAT_EQ(s.enemyAtk, c.enemyAtk);
    EXPECT_FLOAT_EQ(s.enemyDef, c.enemyDef);
    EXPECT_EQ(s.aiCount, c.aiCount);
}

const aiRemoteOptions kDefaults{{1, 1, 1, 1, 1, 2, 3, 3, 3, 4, 4, 4, 3, 4, 5, 3, 3},
                                {1, 1, 1, 1, 2, 2, 3, 3, 3, 3, 2, 4, 2, 4, 4, 3, 2},
                                {8, 15, 15, 16, 17, 13, 21, 23, 21, 22, 16, 13, 14, 23, 17, 19, 15}};
const std::vector<int> kUnique = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
const std::vector<int> kRecurring = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};

INSTANTIATE_TEST_SUITE_P(
    Fight, StrengthTest,
    ::testing::Values(
        StrengthCase{"LevelFiveFromTheTable", 5, 1, 1, 1, kDefaults, kUnique, kRecurring, 1, 2, 17},
        // Beyond the table: the recurring template 5, the player's attack, defence one lower.
        StrengthCase{"LevelEighteenPlaysTemplateFive", 18, 2, 4, 3, kDefaults, kUnique, kRecurring, 2, 3, 17},
        StrengthCase{"DefenceOneStaysOne", 18, 1, 1, 5, kDefaults, kUnique, kRecurring, 1, 1, 19},
        // A level within the unique levels but past a short remote table takes its own template, not
        // an entry before the start of the recurring list.
        StrengthCase{"ShortTableWithinTheUniqueLevels", 5, 1, 1, 3, {{1, 1}, {1, 1}, {8, 15}}, kUnique, kRecurring,
                     1, 1, 17},
        // Arrays of different lengths: each is read as far as it reaches.
        StrengthCase{"ArraysOfDifferentLengths", 3, 2, 3, 3, {{4, 4}, {1, 1, 6, 1, 1}, {9}}, kUnique, kRecurring, 2,
                     6, 15},
        // A template beyond the built-in counts is bounded to the last one.
        StrengthCase{"TemplateBeyondTheCounts", 2, 1, 1, 3, {{}, {}, {}}, {1, 40}, {40}, 1, 1, 15},
        StrengthCase{"AbsurdRemoteCountIsBounded", 1, 1, 1, 1, {{1}, {1}, {1000000}}, kUnique, kRecurring, 1, 1,
                     Fight::kMaxAiCount},
        // A corrupt save: no AI crowd instead of a wrapped-round count (a defence of -1 fights as 1).
        StrengthCase{"CorruptSavedLevels", 18, 1, 0, INT_MIN, kDefaults, kUnique, kRecurring, 1, -1, 0},
        StrengthCase{"EmptyLevelListsUseTheBuiltInOnes", 2, 1, 1, 3, {{}, {}, {}}, {}, {}, 1, 1, 15}),
    [](const ::testing::TestParamInfo<StrengthCase>& info) { return std::string(info.param.name); });

TEST(KillInterval, DefenceOverAttackWithLevelsBelowOneCountedAsOne) {
    EXPECT_FLOAT_EQ(Fight::KillInterval(1, 1), 0.35f);
    EXPECT_FLOAT_EQ(Fight::KillInterval(2, 1), 0.7f);
    EXPECT_FLOAT_EQ(Fight::KillInterval(1, 2), 0.175f);
    EXPECT_FLOAT_EQ(Fight::KillInterval(0, 0), 0.35f) << "neither every frame nor never";
    EXPECT_FLOAT_EQ(Fight::KillInterval(3, -2), 1.05f);
}

class FightTest : public MoneyLoopTest {
protected:
    Fight& fight() { return *Fight::instance; }
    // Seconds between the first two losses of each side (player, AI), watching the lists shrink frame by frame.
    std::pair<double, double> lossIntervals() {
        std::vector<double> player, enemy;
        for (int frame = 0; frame < 60 * 8 && (player.size() < 2 || enemy.size() < 2); ++frame) {
            const size_t players = fight().stackmanList.size(), enemies = fight().enemyList.size();
            run->frames(1);
            if (fight().stackmanList.size() < players) player.push_back(run->world().clock());
            if (fight().enemyList.size() < enemies) enemy.push_back(run->world().clock());
        }
        const auto interval = [](const std::vector<double>& at) { return at.size() >= 2 ? at[1] - at[0] : -1.0; };
        return {interval(player), interval(enemy)};
    }
};

TEST_F(FightTest, TheSetUpSizesTheAICrowdBeforeItSpawns) {
    bootWith(4, Progress{});  // level 4: 16 in the remote table
    EXPECT_EQ(LevelEndAISystem::instance->enemyList.size(), 24u) << "16 x 1.5";
    EXPECT_EQ(LevelEndAISystem::instance->howManyAtTrueArea, 16);
}

struct TimerCase {
    const char* name;
    const char* remote;  // AI_Options for level 4
    double player, enemy;  // seconds between losses
};
void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }
class FightTimerTest : public FightTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(FightTimerTest, EachSideLosesAMemberAtItsInterval) {
    const TimerCase& c = GetParam();
    run = std::make_unique<flowtest::GameRun>(data.path());
    setRemote(*run, std::string(R"({"AI_Options": )") + nlohmann::json(c.remote).dump() + "}");
    run->setStoredLevel(4);
    run->boot();
    fight().StartLevelEndFight();
    run->seconds(Op::StartKilling.delay);
    // The kill comes on the first frame that finds the timer run out, which does not count toward the
    // next interval: each interval is its value plus up to a frame.
    const double frame = 1.0 / 60.0;
    const auto [player, enemy] = lossIntervals();
    EXPECT_NEAR(player, c.player + frame, frame) << "the player's side";
    EXPECT_NEAR(enemy, c.enemy + frame, frame) << "the AI's side";
}

INSTANTIATE_TEST_SUITE_P(
    Fight, FightTimerTest,
    ::testing::Values(TimerCase{"AllLevelsOne", R"({"AI_Atk_lvl":[1,1,1,1],"AI_Def_lvl":[1,1,1,1],"AI_Count":[30,30,30,30]})",
                                0.35, 0.35},
                      TimerCase{"EnemyDefenceTwo", R"({"AI_Atk_lvl":[1,1,1,1],"AI_Def_lvl":[1,1,1,2],"AI_Count":[30,30,30,30]})",
                                0.35, 0.7},
                      TimerCase{"EnemyAttackZeroCountsAsOne",
                                R"({"AI_Atk_lvl":[0,0,0,0],"AI_Def_lvl":[1,1,1,1],"AI_Count":[30,30,30,30]})", 0.35, 0.35}),
    [](const ::testing::TestParamInfo<TimerCase>& info) { return std::string(info.param.name); });

TEST_F(FightTest, ADefeatFailsTheLevelAndShowsTheUpgradesWithoutTheNextButton) {
    bootWith(4, Progress{});
    game().isPlaying = true;
    fight().StartLevelEndFight();
    EXPECT_EQ(fight().stackmanList.size(), 5u) << "four placed in advance and the crowd-size level";
    run->seconds(Op::StartKilling.delay + 3.0f);
    EXPECT_EQ(run->analytics("level_failed"), 1);
    EXPECT_TRUE(run->world().find("AttackButton"));
    EXPECT_FALSE(run->world().find("NextButton"));
    EXPECT_FALSE(run->world().find("PlayerStats")) << "the stats hide with the failure";
}

// Every fixed step pulls each side toward its point: the members that started the fight, and one
// that joins later in the entity slot a fallen member left (a body kept for that slot must not stand
// in for the newcomer's).
TEST_F(FightTest, EachSideIsPulledTowardItsPointIncludingAMemberInAFallenOnesSlot) {
    bootWith(4, Progress{});
    game().isPlaying = true;
    fight().StartLevelEndFight();
    eng::World& world = run->world();
    const auto meanDistance = [](const std::vector<eng::EntityRef>& list, const eng::EntityRef& point) {
        float sum = 0.0f;
        for (const eng::EntityRef& m : list) sum += glm::distance(m->transform().position(), point->transform().position());
        return sum / static_cast<float>(list.size());
    };
    ASSERT_TRUE(fight().stackmanTarget && fight().enemyTarget);
    ASSERT_FALSE(fight().stackmanList.empty() || fight().enemyList.empty());
    const float players = meanDistance(fight().stackmanList, fight().stackmanTarget);
    const float enemies = meanDistance(fight().enemyList, fight().enemyTarget);
    run->seconds(0.5f);
    EXPECT_LT(meanDistance(fight().stackmanList, fight().stackmanTarget), players);
    EXPECT_LT(meanDistance(fight().enemyList, fight().enemyTarget), enemies);

    eng::Entity* fallen = fight().stackmanList.front().get();
    const uint32_t slot = eng::idOf(fallen).index;
    world.destroy(fallen);
    run->frames(1);
    eng::Entity* newcomer = nullptr;
    for (int i = 0; i < 256 && !newcomer; ++i) {
        eng::Entity* e = world.createEntity("Newcomer");
        if (eng::idOf(e).index == slot) newcomer = e;
    }
    ASSERT_TRUE(newcomer) << "a new entity takes the fallen member's slot";
    const glm::vec3 point = fight().stackmanTarget->transform().position();
    newcomer->transform().setPosition(point + glm::vec3(40.0f, 0.0f, 0.0f));
    newcomer->addComponent<eng::Rigidbody>()->useGravity = false;
    fight().stackmanList.push_back(newcomer);
    run->frames(2);
    const glm::vec3 v = newcomer->getComponent<eng::Rigidbody>()->velocity();
    EXPECT_LT(v.x, -1.0f) << "the newcomer heads for its side's point";
}

struct VictoryPayoutCase {
    const char* name;
    int survivors, earningLevel, paid;
};
void PrintTo(const VictoryPayoutCase& c, std::ostream* os) { *os << c.name; }
class VictoryPayoutTest : public FightTest, public ::testing::WithParamInterface<VictoryPayoutCase> {};

TEST_P(VictoryPayoutTest, AVictoryPaysSurvivorsTimesEarningLevelPlusFifty) {
    const VictoryPayoutCase& c = GetParam();
    bootWith(4, Progress{.earningLevel = c.earningLevel});
    game().isPlaying = true;
    fight().stackmanList.clear();
    for (int i = 0; i < c.survivors; ++i) fight().stackmanList.push_back(run->world().createEntity("Survivor"));
    fight().FinishLevelWait();
    const auto paid = run->records("transaction");
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].value("amount", -1), c.paid);
    EXPECT_EQ(save().money, c.paid);
    EXPECT_EQ(run->analytics("level_completed"), 1);
    EXPECT_TRUE(run->world().find("NextButton"));
}

INSTANTIATE_TEST_SUITE_P(Fight, VictoryPayoutTest,
                         ::testing::Values(VictoryPayoutCase{"TwelveSurvivorsAtEarningThree", 12, 3, 86},
                                           VictoryPayoutCase{"NoSurvivors", 0, 3, 50}),
                         [](const ::testing::TestParamInfo<VictoryPayoutCase>& info) { return std::string(info.param.name); });

TEST_F(FightTest, TheStatPanelsShowBothSidesLevelsAndHeadCounts) {
    setRemote(*(run = std::make_unique<flowtest::GameRun>(data.path())),
              R"({"AI_Options": "{\"AI_Atk_lvl\":[1,1,1,4],\"AI_Def_lvl\":[1,1,1,3],\"AI_Count\":[8,8,8,8]}"})");
    run->setStoredLevel(4);
    run->boot();
    fight().StartLevelEndFight();
    run->seconds(0.3f);
    StatManager& stats = *StatManager::instance;
    EXPECT_EQ(stats.EnemyAttackLevelText->text, "等级4");
    EXPECT_EQ(stats.EnemyDefenceLevelText->text, "等级3");
    EXPECT_EQ(stats.MyAttackLevelText->text, "等级1");
    EXPECT_EQ(stats.MyStackManCountText->text, "5");
    EXPECT_EQ(stats.EnemyStackManCountText->text, "12");
}

}  // namespace
