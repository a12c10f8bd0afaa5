/*
 * Checks the two kinds of enemy group against a crowd of known size: a joining group adds members
 * and clears its figures one by one, while a trading group gives up one figure for one member. The
 * tests spawn a group, tick once so that its figures exist, then either call EnemyGroupAction
 * directly or let a member touch the group. Results are read from both sides, the group's
 * enemyList and the crowd's list(). Time is advanced with ticks() at 0.02 s a frame, so gaps can
 * be checked to the exact frame.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/graphics/MaterialLibrary.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/physics/Collider.h"
#include "game/track/EnemyGroupBehaviour.h"
#include "tests/game/track/HazardsCrowdTest.h"

namespace {

using hazardtest::framesIn;

constexpr const char* kJoin = "Templates/Hazards/EnemyGroupJoin";
constexpr const char* kTrade = "Templates/Hazards/EnemyGroupTrade";
constexpr const char* kPair = "Templates/Hazards/EnemyGroupPair";

// The crowd's scene with `members` stackmen at z = 0, -1, ...; groups are spawned far ahead unless
// a test places one on a member.
class EnemyGroupTest : public hazardtest::HazardCrowdTest {
protected:
    // Spawns a group template; its figures appear at the group's first frame (the next tick).
    EnemyGroupBehaviour* spawnGroup(const std::string& path, const glm::vec3& at = glm::vec3(0.0f, 0.0f, 50.0f)) {
        // root keeps the whole spawned template, since the behaviour may sit on a descendant and
        // the joining test checks the colliders of the entire template. A second call replaces it.
        root = spawn(path, at);
        return root ? root->getComponentInChildren<EnemyGroupBehaviour>() : nullptr;
    }
    // Counts the entities under the group rather than the entries of enemyList, so a figure that
    // left the list but was not destroyed still shows up. Null refs and figures already marked for
    // destruction are left out.
    size_t liveFigures(const EnemyGroupBehaviour& group) const {
        size_t n = 0;
        for (const eng::EntityRef& child : group.transform().children()) n += child && !child->pendingDestroy();
        return n;
    }
    size_t bloodSplashes() const {
        size_t n = 0;
        for (eng::Entity* e : const_cast<EnemyGroupTest*>(this)->world().entities()) n += e->name() == "BloodExplosion";
        return n;
    }
    eng::Entity* root = nullptr;
};

// ---- Set-up ----

TEST_F(EnemyGroupTest, FiguresStandInAFileFromTheGroupWithTheGroupsMaterial) {
    load(2, 0);
    EnemyGroupBehaviour* group = spawnGroup(kTrade, glm::vec3(0.5f, 0.2f, 30.0f));
    ASSERT_NE(group, nullptr);
    group->enemyList.push_back(member(0));  // whatever was listed in advance is replaced
    ticks(1);
    ASSERT_EQ(group->enemyList.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        eng::Entity* figure = group->enemyList[i].get();
        ASSERT_NE(figure, nullptr);
        EXPECT_EQ(figure->transform().parent(), &group->transform());
        const glm::vec3 p = figure->transform().position();
        EXPECT_NEAR(glm::distance(p, glm::vec3(0.5f, 0.2f, 30.0f + static_cast<float>(i))), 0.0f, 1e-4f) << i;
        for (eng::SkinnedMeshRenderer* skin : figure->getComponentsInChildren<eng::SkinnedMeshRenderer>(true))
            EXPECT_EQ(skin->sharedMaterial(), group->enemyMat);
    }
}

struct EmptyCase {
    bool joins;
    int enemyNumber;
};
std::ostream& operator<<(std::ostream& os, const EmptyCase& c) {
    return os << (c.joins ? "joining" : "trading") << " group of " << c.enemyNumber;
}

class EmptyGroupTest : public EnemyGroupTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyGroupTest, GroupWithoutFiguresTakesAndGivesNothing) {
    const EmptyCase c = GetParam();
    load(2, 0);
    startPlaying();
    EnemyGroupBehaviour* group = spawnGroup(c.joins ? kJoin : kTrade);
    ASSERT_NE(group, nullptr);
    // The count has to be changed before the first tick, because that tick is when the figures are
    // made.
    group->enemyNumber = c.enemyNumber;
    ticks(1);
    EXPECT_TRUE(group->enemyList.empty());
    EXPECT_EQ(group->enemyNumber, 0) << "an absurd count is taken as none";

    // The action runs twice and a full second passes, so both an immediate change and a delayed
    // one would show. once stays false and the collider stays on: an empty group is not used up.
    group->EnemyGroupAction();
    group->EnemyGroupAction();
    ticks(framesIn(1.0f));

    EXPECT_EQ(list().size(), 2u);
    EXPECT_FALSE(group->once);
    EXPECT_FALSE(levelFailed());
    EXPECT_TRUE(group->getComponent<eng::Collider>()->enabled());
}

INSTANTIATE_TEST_SUITE_P(Groups, EmptyGroupTest,
                         ::testing::Values(EmptyCase{true, 0}, EmptyCase{false, 0}, EmptyCase{true, -3},
                                           EmptyCase{false, -3}));

TEST_F(EnemyGroupTest, GroupWithABrokenFigureTemplateStandsEmpty) {
    load(2, 0);
    EnemyGroupBehaviour* group = spawnGroup(kJoin);
    ASSERT_NE(group, nullptr);
    group->enemyPrefab = eng::TemplateRef{"Templates/Hazards/NoSuchFigure"};
    ticks(1);
    EXPECT_TRUE(group->enemyList.empty());
    group->EnemyGroupAction();
    EXPECT_EQ(list().size(), 2u);
}

// ---- Joining ----

TEST_F(EnemyGroupTest, JoiningGroupOfFourAddsFourAtOnceThenClearsAFigureEvery012Seconds) {
    load(2, 0);
    EnemyGroupBehaviour* group = spawnGroup(kJoin);
    ASSERT_NE(group, nullptr);
    ticks(1);
    ASSERT_EQ(group->enemyList.size(), 4u);
    PlayerMovement::instance->speed = PlayerMovement::kColorAreaSpeed;

    group->EnemyGroupAction();

    EXPECT_TRUE(group->once);
    EXPECT_EQ(list().size(), 6u) << "four members through one CreateStacks";
    EXPECT_EQ(group->enemyList.size(), 3u) << "the first figure goes at once";
    EXPECT_FLOAT_EQ(PlayerMovement::instance->inputActivator, 0.0f) << "the leader's input pauses";
    EXPECT_FLOAT_EQ(PlayerMovement::instance->speed, PlayerMovement::kDefaultMoveSpeed) << "back to the standard speed";
    for (eng::Collider* c : root->getComponentsInChildren<eng::Collider>(true)) EXPECT_FALSE(c->enabled());

    // A gap of 0.12 s is 6 frames. The first figure goes during the call, the others after frames
    // 6, 12 and 18; the split into gap - 1 ticks and 1 tick pins the third removal to its exact
    // frame.
    const int gap = framesIn(EnemyGroupBehaviour::kClearingGapSeconds);
    ticks(framesIn(EnemyGroupBehaviour::kCloseUpSeconds));
    ASSERT_EQ(group->enemyList.size(), 3u);
    // The figures left began at local z 1, 2 and 3, and one close-up step of 0.736 brings them to
    // 0.264, 1.264 and 2.264.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(group->enemyList[i]->transform().localPosition().z, static_cast<float>(i + 1) - 0.736f, 1e-4f)
            << "the file steps forward";
    ticks(gap - framesIn(EnemyGroupBehaviour::kCloseUpSeconds));
    EXPECT_EQ(group->enemyList.size(), 2u);
    ticks(gap - 1);
    EXPECT_EQ(group->enemyList.size(), 2u);
    ticks(1);
    EXPECT_EQ(group->enemyList.size(), 1u);
    ticks(gap);
    EXPECT_EQ(group->enemyList.size(), 0u);
    ticks(1);
    EXPECT_EQ(liveFigures(*group), 0u);

    ticks(framesIn(1.0f));
    EXPECT_EQ(list().size(), 10u) << "each of the four crowd pulses adds its one member";
    EXPECT_FLOAT_EQ(PlayerMovement::instance->inputActivator, 1.0f) << "input is back after a second";

    group->EnemyGroupAction();  // a second call does nothing
    ticks(framesIn(1.0f));
    EXPECT_EQ(list().size(), 10u);
}

// after is the crowd plus 8 for a group of four: 4 members at once and 4 through the pulses, so 8
// becomes 16.
struct JoinCase {
    int crowd;
    size_t after;
};
std::ostream& operator<<(std::ostream& os, const JoinCase& c) { return os << "crowd of " << c.crowd; }

class JoinSizeTest : public EnemyGroupTest, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(JoinSizeTest, JoiningGroupOfFourAddsFourAndOneMemberPerPulse) {
    const JoinCase c = GetParam();
    load(c.crowd, 0);
    EnemyGroupBehaviour* group = spawnGroup(kJoin);
    ASSERT_NE(group, nullptr);
    ticks(1);
    ASSERT_EQ(group->enemyList.size(), 4u);
    group->EnemyGroupAction();
    ticks(framesIn(2.0f));
    EXPECT_EQ(list().size(), c.after);
}

// Crowds around the wave's add-first size of 12 are the ones the overlapping pulses used to miscount.
INSTANTIATE_TEST_SUITE_P(Crowds, JoinSizeTest,
                         ::testing::Values(JoinCase{2, 10}, JoinCase{8, 16}, JoinCase{10, 18}));

TEST_F(EnemyGroupTest, ClearingGoesOnSafelyWhenTheCrowdDiesMidWay) {
    load(2, 0);
    startPlaying();
    EnemyGroupBehaviour* group = spawnGroup(kJoin);
    ASSERT_NE(group, nullptr);
    ticks(1);
    group->EnemyGroupAction();
    // One gap in, two of four figures are gone and two removals are still due, so the crowd
    // vanishes while the clearing is under way.
    ticks(framesIn(EnemyGroupBehaviour::kClearingGapSeconds));
    ASSERT_EQ(group->enemyList.size(), 2u);

    while (!list().empty()) placement(0)->DestroyStick();  // the whole crowd runs into a hazard
    ASSERT_TRUE(levelFailed());
    ticks(framesIn(2.0f));

    EXPECT_TRUE(group->enemyList.empty());
    EXPECT_EQ(liveFigures(*group), 0u);
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(taggedCount(), 0u) << "no member appears out of nowhere";
}

TEST_F(EnemyGroupTest, JoiningGroupIsSetOffOnceByTheFirstMemberAndSwitchesOffItsPartner) {
    load(3, 0);
    // The pair's joining group stands on the leader; its trading partner is 1.1 to the right.
    EnemyGroupBehaviour* joining = spawnGroup(kPair, member(0)->transform().position() + glm::vec3(0.55f, 0.0f, 0.0f));
    ASSERT_NE(joining, nullptr);
    std::vector<EnemyGroupBehaviour*> groups = root->getComponentsInChildren<EnemyGroupBehaviour>();
    ASSERT_EQ(groups.size(), 2u);
    EnemyGroupBehaviour* trading = groups[1];
    ASSERT_FALSE(trading->isTrueGate);

    // 3 members plus 4 make 7; a second join by another of the leader's volumes would give more.
    // Three ticks are too few for the pulses to have added anyone.
    ticks(3);
    EXPECT_TRUE(joining->once);
    EXPECT_EQ(list().size(), 7u) << "one join for all the leader's volumes";
    EXPECT_FALSE(trading->getComponent<eng::Collider>()->enabled());

    member(1)->transform().setPosition(trading->transform().position());
    ticks(3);
    EXPECT_EQ(trading->enemyList.size(), 3u) << "the partner no longer trades";
    EXPECT_EQ(list().size(), 7u);
}

// ---- Trading ----

struct TradeStep {
    size_t figuresLeft;
    size_t membersLeft;
    bool failed;
};

TEST_F(EnemyGroupTest, TradingGroupOfThreeAgainstACrowdOfTwo) {
    load(2, 0);
    startPlaying();
    EnemyGroupBehaviour* group = spawnGroup(kTrade);
    ASSERT_NE(group, nullptr);
    ticks(1);
    ASSERT_EQ(group->enemyList.size(), 3u);

    // Call 1 turns 3 figures and 2 members into 2 and 1, call 2 into 1 and 0, which fails the
    // level. Call 3 finds no member to trade, so the last figure stays.
    const std::vector<TradeStep> steps = {{2, 1, false}, {1, 0, true}, {1, 0, true}};
    for (size_t call = 0; call < steps.size(); ++call) {
        SCOPED_TRACE("call " + std::to_string(call + 1));
        // Taken before the call, because the trade removes the leader from the list; on the third
        // call it is null. pendingDestroy() has to be read before ticks() runs, while the entity
        // still exists.
        eng::Entity* leader = member(0);
        const size_t bloodBefore = bloodSplashes();
        group->EnemyGroupAction();
        EXPECT_EQ(group->enemyList.size(), steps[call].figuresLeft);
        EXPECT_EQ(list().size(), steps[call].membersLeft);
        EXPECT_EQ(levelFailed(), steps[call].failed);
        if (leader) {
            EXPECT_TRUE(leader->pendingDestroy()) << "the leader is traded away";
            EXPECT_EQ(bloodSplashes(), bloodBefore + 1) << "with a blood splash";
        } else {
            EXPECT_EQ(bloodSplashes(), bloodBefore);
        }
        ticks(framesIn(0.5f));
        EXPECT_EQ(liveFigures(*group), steps[call].figuresLeft);
    }
    ASSERT_EQ(group->enemyList.size(), 1u);
    // The last figure began at local z 2, and two steps of 0.736 leave it at 0.528.
    EXPECT_NEAR(group->enemyList[0]->transform().localPosition().z, 2.0f - 2 * 0.736f, 1e-4f)
        << "the last figure stepped forward twice";
}

TEST_F(EnemyGroupTest, TradingGroupTradesOncePerMemberThatRunsIn) {
    load(3, 0);
    EnemyGroupBehaviour* group = spawnGroup(kTrade, member(0)->transform().position());
    ASSERT_NE(group, nullptr);
    ticks(3);  // the leader's trigger volume and box both touch the group
    EXPECT_EQ(group->enemyList.size(), 2u);
    ASSERT_EQ(list().size(), 2u);

    // After the first trade member(0) is the next in line, and moving it onto the group makes a
    // new contact, hence one more trade: 2 figures and 2 members become 1 and 1.
    member(0)->transform().setPosition(group->transform().position());  // the next member runs in
    ticks(3);
    EXPECT_EQ(group->enemyList.size(), 1u);
    EXPECT_EQ(list().size(), 1u);
    ticks(framesIn(1.0f));
    EXPECT_EQ(group->enemyList.size(), 1u) << "nobody new ran in";
}

}  // namespace
