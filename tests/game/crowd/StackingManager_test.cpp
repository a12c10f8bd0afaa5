/*
 * These tests check the ordered list of crowd members: how it is filled at the start, how it grows
 * and shrinks, and what follows from it, such as the leader, the camera target, the count text and
 * a failed level. They call the roster directly or kill members, then step frames where the effect
 * is delayed. The first entry leads and new members appear at the last live one, so order matters
 * throughout. List size and member count are separate values and can differ for a while.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "tests/game/crowd/CrowdTestScene.h"

namespace {

using crowdtest::CrowdTest;

// A missing entity gives NaN, which equals nothing, itself included, so comparing the positions of
// two missing members fails instead of passing.
glm::vec3 positionOf(eng::Entity* e) { return e ? e->transform().position() : glm::vec3(NAN); }

// ---- The crowd at the level's start ----

struct StartCase {
    int placed;
    int stackLevel;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.placed << " placed, StackLevel " << c.stackLevel; }

class CrowdStartTest : public CrowdTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(CrowdStartTest, PlacedMembersPlusSavedCrowdSizeSpawnedAtTheLastOne) {
    const StartCase c = GetParam();
    load(c.placed, c.stackLevel);
    // With 3 placed and a StackLevel of 4 the list holds 7: indices 0 to 2 are the placed ones and
    // 3 to 6 are new.
    ASSERT_EQ(list().size(), static_cast<size_t>(c.placed + c.stackLevel));
    const glm::vec3 lastPlaced = positionOf(member(c.placed - 1));
    for (int i = 0; i < c.placed; ++i) EXPECT_EQ(member(i)->name(), "Placed" + std::to_string(i)) << "kept in order";
    for (int i = c.placed; i < c.placed + c.stackLevel; ++i) {
        EXPECT_EQ(member(i)->name(), "Stackman");
        EXPECT_EQ(positionOf(member(i)), lastPlaced) << "new member " << i << " starts at the last placed member";
    }
    EXPECT_EQ(leaderTarget(), member(0));
    EXPECT_EQ(cameraTarget(), member(0));
    // Spawned members join the list at once but are counted in their own first frame, so the count
    // needs one more step than the size.
    frames(1);
    EXPECT_EQ(roster().stackmanCount, c.placed + c.stackLevel) << "every member counted from its first frame";
}

INSTANTIATE_TEST_SUITE_P(Levels, CrowdStartTest,
                         ::testing::Values(StartCase{1, 0}, StartCase{3, 0}, StartCase{1, 1}, StartCase{3, 4}));

// ---- Adding members ----

TEST_F(CrowdTest, CreateStacksAppendsNewMembersAtTheLastMember) {
    load(5, 0);
    const glm::vec3 fifth = positionOf(member(4));
    std::vector<eng::Entity*> before;
    for (size_t i = 0; i < 5; ++i) before.push_back(member(i));

    roster().CreateStacks(3);

    ASSERT_EQ(list().size(), 8u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(member(i), before[i]) << "the file keeps its order";
    for (size_t i = 5; i < 8; ++i) EXPECT_EQ(positionOf(member(i)), fifth);
    EXPECT_EQ(leaderTarget(), before[0]);
}

TEST_F(CrowdTest, CreateStacksOnAnEmptyCrowdSpawnsNobody) {
    load(1, 0);
    startPlaying();
    placement(0)->DestroyStick();
    ASSERT_TRUE(list().empty());
    // The destroyed member needs a few frames to leave the world before the tag search can find
    // nobody.
    seconds(0.1f);
    ASSERT_EQ(taggedCount(), 0u);

    roster().CreateStacks(3);

    EXPECT_TRUE(list().empty());
    EXPECT_EQ(taggedCount(), 0u) << "no member appears out of nowhere after the level failed";
}

TEST_F(CrowdTest, CreateStacksSpawnsAtTheLastLiveMemberWhenTheLastEntryIsGone) {
    load(3, 0);
    const glm::vec3 second = positionOf(member(1));
    eng::destroy(member(2));  // gone without leaving the roster: its entry stays until the clean-up
    frames(1);
    ASSERT_EQ(list().size(), 3u);
    // The list still has three entries, but the last handle is empty, so the roster has to look
    // further forward for a spawn position.
    ASSERT_EQ(member(2), nullptr);

    roster().CreateStacks(1);

    eng::Entity* added = list().back().get();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(positionOf(added), second);
}

TEST_F(CrowdTest, CreateListAgainTakesBackDroppedMembersButNotDyingOnes) {
    load(3, 0);
    eng::Entity* dropped = member(2);
    list().pop_back();  // still alive and tagged
    placement(1)->KillMe();  // tagged "Untagged", alive for 4 s
    ASSERT_EQ(list().size(), 1u);

    roster().CreateListAgain();

    // The rebuild goes by tag: the dropped member still has its tag and returns behind member 0,
    // while the dying one has lost it and stays out.
    ASSERT_EQ(list().size(), 2u);
    EXPECT_EQ(member(1), dropped);
}

// ---- Removing members ----

TEST_F(CrowdTest, RemoveKilledOfAnAbsentEntityStillCountsDown) {
    load(3, 0);
    startPlaying();
    frames(1);
    ASSERT_EQ(roster().stackmanCount, 3);
    eng::Entity* stranger = world().createEntity("Stranger");
    const std::vector<eng::EntityRef> before = list();

    roster().RemoveKilled(stranger);

    EXPECT_EQ(list(), before);
    // The count drops from 3 to 2 although the list is unchanged, so callers must report each
    // death exactly once.
    EXPECT_EQ(roster().stackmanCount, 2);
    EXPECT_EQ(roster().addedStack, 2);
    EXPECT_TRUE(GameManager::instance->isPlaying) << "the crowd is not empty: no failure";
}

TEST_F(CrowdTest, RemoveKilledOfTheLeaderHandsTheLeadToTheNextMember) {
    load(3, 0);
    eng::Entity* second = member(1);
    roster().RemoveKilled(member(0));
    EXPECT_EQ(leaderTarget(), second);
    EXPECT_EQ(cameraTarget(), second);
}

TEST_F(CrowdTest, RemoveFirstStackNeverFailsTheLevel) {
    load(1, 0);
    startPlaying();
    frames(1);
    roster().RemoveFirstStack();
    roster().RemoveFirstStack();  // empty: nothing
    EXPECT_TRUE(list().empty());
    // Emptying the crowd this way brings the count to 0 but play goes on, unlike the death of the
    // last member.
    EXPECT_EQ(roster().stackmanCount, 0);
    EXPECT_EQ(leaderTarget(), nullptr);
    EXPECT_TRUE(GameManager::instance->isPlaying);
}

// ---- Count text ----

TEST_F(CrowdTest, CountTextLagsADestroyedMemberByOneFrame) {
    load(4, 0);
    eng::Text* text = roster().countText.get();
    ASSERT_NE(text, nullptr);
    frames(1);
    EXPECT_EQ(text->text, "4");
    eng::Entity* second = member(1);
    eng::destroy(member(0));  // destroyed at the end of the next frame, without leaving the roster
    frames(1);
    EXPECT_EQ(text->text, "4");
    // The text is written before dead entries are removed within a frame, so it still shows 4 here
    // while the list has already shrunk to 3.
    frames(1);
    EXPECT_EQ(text->text, "4") << "the entry was still counted before the clean-up";
    EXPECT_EQ(list().size(), 3u);
    EXPECT_EQ(leaderTarget(), second) << "the clean-up hands the lead on";
    frames(1);
    EXPECT_EQ(text->text, "3");
}

TEST_F(CrowdTest, CountTextStopsOnceTheFinishHasStarted) {
    load(3, 0);
    frames(1);
    // Setting this flag stops the clean-up as well as the text, which is why the list below still
    // has three entries, one of them empty.
    roster().isEnded = true;
    eng::destroy(member(2));
    frames(3);
    EXPECT_EQ(roster().countText->text, "3");
    EXPECT_EQ(list().size(), 3u) << "destroyed entries stay in the list";
}

// ---- The scale wave ----

struct WaveCase {
    // One crowd size with the list sizes expected at the start and end of a wave, and how many
    // members it should reach.
    int crowd;
    size_t sizeAtOnce;  // right after the wave starts
    size_t covered;     // members of the crowd that swell
    size_t sizeAfter;
};
void PrintTo(const WaveCase& c, std::ostream* os) { *os << "crowd of " << c.crowd; }

class ScaleWaveTest : public CrowdTest, public ::testing::WithParamInterface<WaveCase> {};

TEST_P(ScaleWaveTest, SwellsTheFirstFifteenAndAddsExactlyOneMember) {
    const WaveCase c = GetParam();
    // One member is placed and the rest come from the saved crowd size, so the total equals the
    // case's crowd.
    load(1, c.crowd - 1, 0.3f);
    frames(30);  // pop-in scales are over
    ASSERT_EQ(list().size(), static_cast<size_t>(c.crowd));
    std::vector<eng::Entity*> crowd;
    // The original members are remembered here, because the list grows during the wave and the
    // added member is not part of the check.
    for (int i = 0; i < c.crowd; ++i) crowd.push_back(member(i));

    placement(0)->startRoutine(roster().MakeAllStackScale());
    EXPECT_EQ(list().size(), c.sizeAtOnce);

    std::map<eng::Entity*, float> peak;
    for (int f = 0; f < 90; ++f) {
        frames(1);
        // A member swells for only part of the wave, so its largest scale over 90 frames, or 1.5
        // s, is recorded.
        for (eng::Entity* m : crowd) peak[m] = std::max(peak[m], m->transform().localScale().x);
    }
    EXPECT_EQ(list().size(), c.sizeAfter);
    for (size_t i = 0; i < crowd.size(); ++i) {
        // In the crowd of 20, members 0 to 14 swell and end at the return scale, while 15 to 19
        // never exceed the normal scale.
        if (i < c.covered) {
            EXPECT_NEAR(peak[crowd[i]], StackingManager::kWavePeakScale, 1e-4f) << "member " << i;
            EXPECT_NEAR(crowd[i]->transform().localScale().x, StackingManager::kWaveReturnScale, 1e-4f) << "member " << i;
        } else {
            EXPECT_NEAR(peak[crowd[i]], StackingManager::kMemberScale, 1e-5f) << "member " << i << " is passed over";
        }
    }
}

// A crowd of 12 gains its member later in the wave, but crowds of 13 and 20 gain theirs as soon as
// it starts. All three end exactly one larger.
INSTANTIATE_TEST_SUITE_P(CrowdSizes, ScaleWaveTest,
                         ::testing::Values(WaveCase{12, 12, 12, 13}, WaveCase{13, 14, 13, 14}, WaveCase{20, 21, 15, 21}));

TEST_F(CrowdTest, OverlappingWavesEachAddTheirOneMember) {
    load(1, 11, 0.3f);
    frames(30);
    ASSERT_EQ(list().size(), 12u);
    for (int wave = 0; wave < 4; ++wave) {
        roster().startRoutine(roster().MakeAllStackScale());
        seconds(StackingManager::kWaveStepSeconds);  // the next wave starts while this one runs
    }
    // After the last start, a second is enough for every wave to finish: 12 members plus one for
    // each of 4 waves is 16.
    seconds(1.0f);
    EXPECT_EQ(list().size(), 16u) << "a crowd of 12 hit by four waves 0.12 s apart";
}

TEST_F(CrowdTest, ScaleWaveSurvivesMembersDyingUnderIt) {
    load(1, 5, 0.3f);
    frames(30);
    placement(0)->startRoutine(roster().MakeAllStackScale());
    frames(3);
    // The wave's indices run past the end of the list.
    for (int i = 0; i < 4; ++i) list().back()->getComponent<PlacementBehaviour>()->KillMe();
    // KillMe removes its member from the list at once, so the four calls hit four different
    // members. The wave then continues over a list shortened from 6 to 2.
    seconds(1.0f);
    EXPECT_EQ(list().size(), 3u) << "two left plus the one the wave adds";
    for (size_t i = 0; i < list().size(); ++i) EXPECT_NE(member(i), nullptr);
}

// ---- The last member's death ----

TEST_F(CrowdTest, LastMemberDeathFailsTheLevelAndEmptiesLeaderAndCamera) {
    load(1, 0);
    // Play has to be running beforehand, otherwise the check that it stopped would prove nothing.
    startPlaying();
    frames(1);
    ASSERT_EQ(roster().stackmanCount, 1);

    placement(0)->KillMe();

    EXPECT_TRUE(list().empty());
    EXPECT_EQ(leaderTarget(), nullptr);
    EXPECT_EQ(cameraTarget(), nullptr);
    EXPECT_FALSE(GameManager::instance->isPlaying);
    // The panel is asserted to exist first, because the next line dereferences it.
    ASSERT_NE(GameManager::instance->losePanel.get(), nullptr);
    EXPECT_TRUE(GameManager::instance->losePanel->activeSelf());
}

}  // namespace
