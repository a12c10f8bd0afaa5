// The ladder level's finish: the crowd gathers in a grid seven wide, then builds the column one member
// per touch, and the column is scored and the level completed after the last member.
#include <cmath>
#include <string>

#include "engine/core/Input.h"
#include "game/common/Vocabulary.h"
#include "game/levelend/CrowdFinale.h"
#include "game/levelend/LevelEndColorGroupBehaviour.h"
#include "game/levelend/LevelEndFightManager.h"
#include "tests/game/crowd/CrowdTestScene.h"

namespace {

using crowdtest::CrowdTest;

// Covers the two ways a level can end. The spot functions are checked first as plain arithmetic;
// FinishTest then sends a crowd through a ladder finish, and ArenaEntryTest puts a single member
// into one of an arena's colour areas. Both fixtures load the crowd first and the finish or arena
// after it, run a frame and only then start play. The outcome is read from GameManager and
// CameraFollow, and the waits add up to times counted from the moment the finish or the area is
// entered.
constexpr float kEps = 1e-4f;
// The same position as FirstPlaceTransform in loadFinish, as kColumnTop is that of ColumnTop
// there. They have to be changed together, or the expected spots no longer match the scene.
const glm::vec3 kCorner{-0.9f, 0.0f, 20.0f};
const glm::vec3 kColumnTop{0.0f, 0.0f, 22.0f};

TEST(CrowdFinaleSpots, GridRowsOfSevenGoBackwardAndColumnsToTheRight) {
    // A crowd of 16: rows of 7, 7 and 2, the last two in columns 0 and 1 of row 2.
    int perRow[3] = {0, 0, 0};
    for (int i = 0; i < 16; ++i) {
        const glm::vec3 spot = CrowdFinale::GridSpot(kCorner, 0.5f, i);
        // Turns the distance back into a row number, with rows 0.3 apart. Rounding is needed
        // because a quotient such as 1.9999 would be cut down to row 1 by the cast alone.
        const int row = static_cast<int>(std::lround((kCorner.z - spot.z) / 0.3f));
        ASSERT_GE(row, 0);
        ASSERT_LT(row, 3);
        ++perRow[row];
        EXPECT_NEAR(spot.y, 0.5f, kEps);
    }
    EXPECT_EQ(perRow[0], 7);
    EXPECT_EQ(perRow[1], 7);
    EXPECT_EQ(perRow[2], 2);
    // Index 15 is 2 * 7 + 1, so row 2 and column 1: one step of 0.3 to the right and two steps
    // back.
    const glm::vec3 last = CrowdFinale::GridSpot(kCorner, 0.0f, 15);
    EXPECT_NEAR(last.x, kCorner.x + 0.3f, kEps);
    EXPECT_NEAR(last.z, kCorner.z - 0.6f, kEps);
    // A crowd of 5 stands in row 0, columns 0 to 4.
    EXPECT_NEAR(CrowdFinale::GridSpot(kCorner, 0.0f, 4).x, kCorner.x + 1.2f, kEps);
    EXPECT_NEAR(CrowdFinale::GridSpot(kCorner, 0.0f, 4).z, kCorner.z, kEps);
}

TEST(CrowdFinaleSpots, TheColumnHangsDownFromItsTop) {
    EXPECT_EQ(CrowdFinale::ColumnSpot(kColumnTop, 0), kColumnTop);
    const glm::vec3 third = CrowdFinale::ColumnSpot(kColumnTop, 3);
    // Neighbours in the column are 0.644 apart, so index 3 hangs 3 * 0.644 = 1.932 below the top.
    EXPECT_NEAR(third.y, kColumnTop.y - 1.932f, kEps);
    EXPECT_EQ(third.x, kColumnTop.x);
    EXPECT_EQ(third.z, kColumnTop.z);
}

class FinishTest : public CrowdTest {
protected:
    // The crowd, and the finish entities of a ladder level in front of it.
    void loadFinish(int members) {
        load(members, 0, 0.3f);
        nlohmann::json finish = nlohmann::json::parse(R"({"entities": [
            {"name": "FirstPlaceTransform", "position": [-0.9, 0, 20]},
            {"id": "top", "name": "ColumnTop", "position": [0, 0, 22]},
            {"id": "target", "name": "CamTarget", "position": [0, 0, 22]}]})");
        // loadScene returns its problems as texts; each one is added as a failure without ending
        // the set-up.
        for (const std::string& e : eng::SceneLoader::loadScene(world(), "finish", finish)) ADD_FAILURE() << e;
        // The finish comes in as a scene of its own after the crowd, so the roster is given its
        // entities by hand. This has to happen before TriggerTheFinish is called.
        roster().firstStackPos = world().find("ColumnTop");
        roster().levelEndCamTarget = world().find("CamTarget");
        frames(1);
        startPlaying();
    }
    // The touch stays in the input state until it is replaced, so one call holds the finger down
    // over as many frames as the test runs.
    void holdFinger(bool down) {
        std::vector<eng::Touch> touches;
        if (down) touches.push_back(eng::Touch{0, eng::TouchPhase::Stationary, {360.0f, 400.0f}, {0.0f, 0.0f}});
        world().input().setTouches(touches);
    }
    glm::vec3 at(size_t i) { return member(i)->transform().position(); }
};

TEST_F(FinishTest, SixteenMembersGatherInRowsOfSeven) {
    loadFinish(16);
    // Read before the finish is touched, because the grid is expected to keep the height at which
    // the members ran.
    const float y = at(0).y;
    placement(0)->TriggerTheFinish();
    EXPECT_TRUE(roster().isEnded);
    EXPECT_EQ(leaderTarget(), nullptr) << "the leader stops";
    seconds(1.1f);
    for (size_t i = 0; i < 16; ++i) {
        const glm::vec3 spot = CrowdFinale::GridSpot(kCorner, y, static_cast<int>(i));
        // The tolerance is less than half of the 0.3 between spots, so a member standing on its
        // neighbour's spot would fail.
        EXPECT_NEAR(at(i).x, spot.x, 0.0951f) << "member " << i;
        EXPECT_NEAR(at(i).z, spot.z, 0.0951f) << "member " << i;
        EXPECT_NEAR(at(i).y, y, kEps);
    }
    // A second touch of the finish starts nothing more.
    placement(3)->TriggerTheFinish();
}

TEST_F(FinishTest, TheColumnGrowsOnlyWhileAFingerIsDownAndTheLevelCompletesAfterTheLast) {
    loadFinish(5);
    placement(0)->TriggerTheFinish();
    // Time passes without a finger down first: if time alone built the column, member 0 would
    // already be at its top.
    seconds(4.0f);
    EXPECT_GT(glm::distance(at(0), kColumnTop), 0.5f) << "no touch, no column";
    holdFinger(true);
    seconds(3.0f);
    holdFinger(false);
    EXPECT_NEAR(glm::distance(at(0), kColumnTop), 0.0f, 1e-3f) << "member 0 lands on the column's top";
    EXPECT_NEAR(at(3).y, kColumnTop.y - 1.932f, 1e-3f);
    // The camera target goes down with the column to the spot of the last member: with five
    // members that is index 4, so 4 * 0.644 = 2.576 below the top.
    EXPECT_NEAR(world().find("CamTarget")->transform().position().y, kColumnTop.y - 4 * 0.644f, 1e-3f);
    EXPECT_TRUE(CameraFollow::instance->success) << "scored after the last member";
    EXPECT_FALSE(GameManager::instance->isPlaying) << "and completed";
}

TEST_F(FinishTest, TheDeathOfTheMemberThatTouchedTheFinishDoesNotStallTheLevel) {
    loadFinish(4);
    eng::Entity* toucher = member(0);
    placement(0)->TriggerTheFinish();
    frames(2);
    // Two frames in, the crowd is still on its way to the grid. The rest of the finish must
    // therefore not depend on the member that set it off, and the three others have to bring it to
    // its end.
    eng::destroy(toucher);
    holdFinger(true);
    seconds(6.0f);
    EXPECT_TRUE(CameraFollow::instance->success);
    EXPECT_FALSE(GameManager::instance->isPlaying);
}

}  // namespace

namespace {

// The arena's colour areas: a crowd of one walks into the player's true or false area.
class ArenaEntryTest : public CrowdTest {
protected:
    // A crowd of one playing in front of the arena.
    void loadArena() {
        load(1, 0);
        const nlohmann::json arena = nlohmann::json::parse(R"({"entities": [
            {"template": "Templates/LevelEnd/Arena", "name": "Arena", "position": [0, 0, 10]}]})");
        for (const std::string& e : eng::SceneLoader::loadScene(world(), "arena", arena)) ADD_FAILURE() << e;
        frames(1);
        startPlaying();
        // Kept here because entering an area takes the member out of the roster, and the tests go
        // on looking at it afterwards.
        walker = member(0);
    }
    // The sign of x picks the area: -0.65 lies in the true one and 0.65 in a false one. The single
    // frame is enough for the entry to be noticed.
    void enterArea(float x) {
        loadArena();
        walker->transform().setPosition(glm::vec3(x, 0.0f, 16.0f));  // inside the area
        frames(1);
    }
    // isPlaying also turns false when a level is completed, so this means failure only where the
    // level has not been won.
    bool failed() { return !GameManager::instance->isPlaying; }
    eng::Entity* walker = nullptr;
};

TEST_F(ArenaEntryTest, AMemberInTheTrueAreaArmsItselfAndTheFightStartsAtFiveSeconds) {
    enterArea(-0.65f);
    auto* placement = walker->getComponent<PlacementBehaviour>();
    EXPECT_TRUE(placement->isEnteredLevelEndColorArea);
    EXPECT_FALSE(placement->shouldDie);
    EXPECT_TRUE(list().empty()) << "it left the roster";
    EXPECT_FALSE(failed()) << "an empty roster at the arena does not fail the level";
    // 3.9 s and the 0.2 s below enclose the 4 s mark at which the member is armed; one more second
    // makes 5.1 s, just past the start of the fight.
    seconds(3.9f);
    EXPECT_FALSE(placement->sword->activeSelf());
    seconds(0.2f);
    EXPECT_TRUE(placement->sword->activeSelf());
    EXPECT_TRUE(placement->shiled->activeSelf());
    EXPECT_TRUE(LevelEndColorGroupBehaviour::instance->trueAreaClosed());
    seconds(1.0f);
    EXPECT_EQ(LevelEndColorGroupBehaviour::instance->fightStarts, 1);
    // This brings the time to 7.1 s, past the 6.8 s at which a crowd lost in a false area fails
    // the level.
    seconds(2.0f);
    EXPECT_FALSE(failed());
    EXPECT_EQ(LevelEndColorGroupBehaviour::instance->fightStarts, 1) << "the true area closed once";
}

TEST_F(ArenaEntryTest, AMemberStillPoppingInIsTakenInAndFights) {
    loadArena();
    // Started before the member is moved, so that the scaling is still under way when the next
    // frame finds it in the area.
    walker->getComponent<PlacementBehaviour>()->PunchScale();  // a member the last gate has just added
    walker->transform().setPosition(glm::vec3(-0.65f, 0.0f, 16.0f));
    frames(1);
    EXPECT_TRUE(walker->getComponent<PlacementBehaviour>()->isEnteredLevelEndColorArea) << "no later entry would come";
    EXPECT_TRUE(list().empty());
    seconds(5.1f);
    ASSERT_TRUE(LevelEndFightManager::instance);
    EXPECT_EQ(LevelEndFightManager::instance->stackmanList.size(), 1u);
}

TEST_F(ArenaEntryTest, AMemberInAFalseAreaIsShotAtFourSecondsAndTheLevelFailsAtSixPointEight) {
    enterArea(0.65f);
    EXPECT_TRUE(walker->getComponent<PlacementBehaviour>()->shouldDie);
    // 4.1 s is just past the shot. The next wait ends at 6.7 s, shortly before the failure at 6.8
    // s, and the last one at 6.9 s.
    seconds(4.1f);
    EXPECT_EQ(walker->tag(), Tag::Untagged);
    seconds(2.6f);
    EXPECT_FALSE(failed());
    seconds(0.2f);
    EXPECT_TRUE(failed());
    EXPECT_EQ(LevelEndColorGroupBehaviour::instance->fightStarts, 0);
}

}  // namespace
