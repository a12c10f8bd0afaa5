/*
 * Checks the motion of the track hazards (hammer, guillotine, spike row, sliding block and
 * spinner) by stepping a world to a chosen moment and comparing positions and angles with the
 * expected cycle. Each test has a world of its own, and 50 frames make a second, so the turning
 * points fall on whole frames. Packaged templates supply the regular hazards, while small JSON
 * entities supply rows of other sizes, a missing part and a tilted axis. Values set on a behaviour
 * before the first frames() call act as its starting state.
 */
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "engine/particles/ParticleEffect.h"
#include "game/track/GiotingBehaviour.h"
#include "game/track/HammerBehaviour.h"
#include "game/track/ObstacleMoveBehaviour.h"
#include "game/track/Rotator.h"
#include "game/track/SpineObstacleBehaviour.h"
#include "tests/game/track/HazardsTestWorld.h"

namespace {

using hazardtest::framesIn;
using hazardtest::HazardWorldTest;
using hazardtest::rollOf;

// ---- Hammer ----

struct HammerSample {
    float seconds;
    float roll;          // of the head, degrees about z
    bool effectPlaying;  // the smash effect
};
std::ostream& operator<<(std::ostream& os, const HammerSample& s) { return os << "at " << s.seconds << " s"; }

class HammerCycleTest : public HazardWorldTest, public ::testing::WithParamInterface<HammerSample> {};

// The packaged hammer's head starts lifted at -90: it lands at 0.8 s with its effect, stays down
// until 2.8 s, is back up at 3.8 s and smashes again from 5.8 s.
TEST_P(HammerCycleTest, HeadFollowsTheSmashPauseLiftPauseCycle) {
    const HammerSample s = GetParam();
    eng::Entity* hammer = spawn("Templates/Hazards/Hammer");
    ASSERT_NE(hammer, nullptr);
    HammerBehaviour* behaviour = hammer->getComponentInChildren<HammerBehaviour>();
    ASSERT_NE(behaviour, nullptr);
    ASSERT_TRUE(behaviour->hammerHead);
    ASSERT_TRUE(behaviour->smashEffect);
    ASSERT_NEAR(rollOf(behaviour->hammerHead->transform().rotation()), -90.0f, 1e-3f);

    frames(framesIn(s.seconds));

    EXPECT_NEAR(rollOf(behaviour->hammerHead->transform().rotation()), s.roll, 0.05f);
    EXPECT_EQ(behaviour->smashEffect->isPlaying(), s.effectPlaying);
}

// One cycle lasts 5.8 s (0.8 down, 2 rest, 1 up, 2 rest), so 6.6 repeats 0.8, 9.6 repeats 3.8 and
// 12.4 is the third landing. At 3.3 s half of the lift is done: -45 of -90 degrees.
INSTANTIATE_TEST_SUITE_P(Cycle, HammerCycleTest,
                         ::testing::Values(HammerSample{0.8f, 0.0f, true}, HammerSample{2.8f, 0.0f, false},
                                           HammerSample{3.3f, -45.0f, false},  // lifting linearly
                                           HammerSample{3.8f, -90.0f, false}, HammerSample{5.8f, -90.0f, false},
                                           HammerSample{6.6f, 0.0f, true}, HammerSample{9.6f, -90.0f, false},
                                           HammerSample{12.4f, 0.0f, true}));

// A plain TEST_F on a parameterised fixture: GetParam() must not be called here, as googletest
// aborts without a parameter.
TEST_F(HammerCycleTest, FrameTakesItsFixedHeightAndTheHammerStandsOnTheTrack) {
    eng::Entity* hammer = spawn("Templates/Hazards/Hammer", glm::vec3(0.4f, 0.0f, 12.0f));
    ASSERT_NE(hammer, nullptr);
    HammerBehaviour* behaviour = hammer->getComponentInChildren<HammerBehaviour>();
    ASSERT_NE(behaviour, nullptr);
    frames(1);
    EXPECT_FLOAT_EQ(behaviour->transform().localPosition().y, HammerBehaviour::kFrameHeight);
    EXPECT_NEAR(behaviour->transform().position().y, 0.0f, 1e-4f) << "the frame stands on the track";
    // Together with the frame above this makes 41 frames, one past the landing at frame 40 and
    // well inside the 2 s rest.
    frames(framesIn(0.8f));
    eng::Transform* headPart = behaviour->hammerHead->transform().find("Head");
    ASSERT_NE(headPart, nullptr);
    eng::Entity* head = &headPart->entity();
    EXPECT_EQ(head->tag(), "obstacle");
    EXPECT_NEAR(head->transform().position().x, 0.4f, 1e-3f) << "the head lands in the middle of the hammer";
    EXPECT_LT(head->transform().position().y, 0.35f) << "low enough to hit a stackman";
}

TEST_F(HammerCycleTest, HammerWithoutAHeadStaysStill) {
    eng::Entity* hammer = build(nlohmann::json::parse(R"({"name": "Bare", "children": [
        {"name": "Frame", "components": [{"type": "HammerBehaviour"}]}]})"));
    ASSERT_NE(hammer, nullptr);
    // Seven seconds is longer than a full 5.8 s cycle, so each phase would have come up. The frame
    // still takes its height without a head.
    frames(framesIn(7.0f));
    EXPECT_FLOAT_EQ(hammer->getComponentInChildren<HammerBehaviour>()->transform().localPosition().y,
                    HammerBehaviour::kFrameHeight);
}

// ---- Guillotine ----

struct BladeSample {
    float seconds;
    bool firstDown;   // the blade that moves first is down
    bool secondDown;  // the other one
    // order changes when a turn ends, not when the blade comes down: at 3 s it still names the
    // first blade, at 4 s the second.
    bool firstIsNext;  // order names the first blade as the one due next
};
std::ostream& operator<<(std::ostream& os, const BladeSample& s) { return os << "at " << s.seconds << " s"; }

class GuillotineTest : public HazardWorldTest,
                       public ::testing::WithParamInterface<std::tuple<int, BladeSample>> {
protected:
    // Must match the packaged template's blade height, which the test with the lost blade also
    // expects as 1.05.
    static constexpr float kUp = 1.05f;  // the packaged blades' height
    static constexpr float kDown = kUp - GiotingBehaviour::kDropHeight;
};

// Each blade takes a 4 s turn: 1 s down, 2 s at the bottom, 1 s up; then the other blade's turn.
TEST_P(GuillotineTest, BladesTakeTurnsStartingWithTheOneOrderNames) {
    const auto [startOrder, s] = GetParam();
    eng::Entity* guillotine = spawn("Templates/Hazards/Guillotine");
    ASSERT_NE(guillotine, nullptr);
    GiotingBehaviour* g = guillotine->getComponent<GiotingBehaviour>();
    ASSERT_NE(g, nullptr);
    // Set before the first frame, so the cycle starts with this blade. first and second then
    // follow the turn, which lets both start orders share one table of samples.
    g->order = startOrder;
    eng::Entity* first = startOrder == 0 ? g->gioOne.get() : g->gioTwo.get();
    eng::Entity* second = startOrder == 0 ? g->gioTwo.get() : g->gioOne.get();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    frames(framesIn(s.seconds));

    EXPECT_NEAR(first->transform().position().y, s.firstDown ? kDown : kUp, 1e-3f);
    EXPECT_NEAR(second->transform().position().y, s.secondDown ? kDown : kUp, 1e-3f);
    // True when order and first name the same blade. With a start order of 1, first is gioTwo;
    // while order is 1 both comparisons are false, hence equal, and the first blade is due.
    const bool firstIsNext = (g->order == 0) == (first == g->gioOne.get());
    EXPECT_EQ(firstIsNext, s.firstIsNext);
}

// Seven moments for each of two start orders give 14 cases. A full round takes 8 s, so the sample
// at 9 s must match the one at 1 s.
INSTANTIATE_TEST_SUITE_P(
    Turns, GuillotineTest,
    ::testing::Combine(::testing::Values(0, 1),
                       ::testing::Values(BladeSample{1.0f, true, false, true}, BladeSample{3.0f, true, false, true},
                                         BladeSample{4.0f, false, false, false}, BladeSample{5.0f, false, true, false},
                                         BladeSample{7.0f, false, true, false}, BladeSample{8.0f, false, false, true},
                                         BladeSample{9.0f, true, false, true})));

TEST_F(HazardWorldTest, GuillotineWithoutItsSecondBladeStopsAfterTheFirstTurn) {
    eng::Entity* guillotine = spawn("Templates/Hazards/Guillotine");
    ASSERT_NE(guillotine, nullptr);
    GiotingBehaviour* g = guillotine->getComponent<GiotingBehaviour>();
    // The blade is gone before the first frame. The first turn ends at 4 s and order passes to 1,
    // where no blade is left, so 8 more seconds bring no movement.
    eng::destroy(g->gioTwo.get());
    frames(framesIn(12.0f));
    EXPECT_NEAR(g->gioOne->transform().position().y, 1.05f, 1e-3f) << "the first blade is back up and stays there";
    EXPECT_EQ(g->order, 1);
}

// ---- Spike row ----

// A row of `count` bare spikes at height 0, one unit apart along x.
nlohmann::json spikeRow(int count) {
    // Explicit arrays, because a default json is null and a row of 0 spikes must still carry empty
    // lists. Each id goes both into SpineList and onto its child, which ties the two together.
    nlohmann::json list = nlohmann::json::array(), spikes = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        const std::string id = "s" + std::to_string(i);
        list.push_back(id);
        spikes.push_back({{"id", id}, {"name", "Spike" + std::to_string(i)}, {"tag", "obstacle"},
                          {"position", {static_cast<float>(i), 0.0f, 0.0f}}});
    }
    return {{"name", "Row"}, {"components", {{{"type", "SpineObstacleBehaviour"}, {"SpineList", list}}}},
            {"children", spikes}};
}

std::vector<float> heights(const SpineObstacleBehaviour& row) {
    std::vector<float> out;
    // A destroyed spike yields NaN instead of being skipped, so index i stays spike i.
    for (const eng::EntityRef& s : row.SpineList) out.push_back(s ? s->transform().position().y : NAN);
    return out;
}

struct WaveCase {
    int spikes;
    std::vector<int> risingOrder;
};
std::ostream& operator<<(std::ostream& os, const WaveCase& c) { return os << c.spikes << " spikes"; }

class SpikeWaveTest : public HazardWorldTest, public ::testing::WithParamInterface<WaveCase> {};

// Every 0.6 s one spike rises by 0.46 while the one that was up sinks; the first step sinks spike 0.
TEST_P(SpikeWaveTest, RaisesOneSpikeAfterAnotherWrappingToTheFirst) {
    const WaveCase c = GetParam();
    eng::Entity* row = build(spikeRow(c.spikes));
    ASSERT_NE(row, nullptr);
    const SpineObstacleBehaviour& wave = *row->getComponent<SpineObstacleBehaviour>();
    const int step = framesIn(SpineObstacleBehaviour::kStepSeconds);

    std::vector<float> before = heights(wave);
    std::vector<int> rising;
    for (size_t k = 1; k <= c.risingOrder.size(); ++k) {
        untilFrame(step * static_cast<int>(k) + 1);  // one frame into the next step
        if (k == 1) {
            EXPECT_EQ(wave.currentSpine, c.spikes - 2);
        }
        std::vector<float> after = heights(wave);
        int best = 0;
        for (int i = 1; i < c.spikes; ++i)
            if (after[i] - before[i] > after[best] - before[best]) best = i;
        // A full rise is 0.46, but the sample is taken one frame into the next step, when the
        // spike has begun to sink, so 0.3 leaves room.
        EXPECT_GT(after[best] - before[best], 0.3f) << "step " << k;
        rising.push_back(best);
        before = after;
    }
    EXPECT_EQ(rising, c.risingOrder);
}

INSTANTIATE_TEST_SUITE_P(Rows, SpikeWaveTest,
                         ::testing::Values(WaveCase{5, {1, 2, 3, 4, 0, 1, 2}}, WaveCase{2, {1, 0, 1, 0, 1}},
                                           WaveCase{3, {1, 2, 0, 1, 2, 0}}));

TEST_F(HazardWorldTest, SpikeZeroSinksFirstAndIsBackAtItsStartWhenTheWaveWraps) {
    eng::Entity* row = build(spikeRow(5));
    ASSERT_NE(row, nullptr);
    const SpineObstacleBehaviour& wave = *row->getComponent<SpineObstacleBehaviour>();
    frames(framesIn(0.6f));
    EXPECT_NEAR(heights(wave)[0], -SpineObstacleBehaviour::kTravel, 1e-4f);
    EXPECT_NEAR(heights(wave)[1], SpineObstacleBehaviour::kTravel, 1e-4f);
    frames(framesIn(2.4f));  // 3 s: the fifth step raised spike 0
    // Spike 0 went to -0.46 in step 1, so its rise in step 5 ends at 0 instead of 0.46. Spike 4,
    // raised in step 4, sinks back during the same step.
    const std::vector<float> h = heights(wave);
    EXPECT_NEAR(h[0], 0.0f, 1e-4f);
    for (int i = 1; i < 5; ++i) EXPECT_NEAR(h[i], 0.0f, 1e-4f) << "spike " << i << " is back down";
}

class ShortSpikeRowTest : public HazardWorldTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShortSpikeRowTest, RowOfFewerThanTwoSpikesStaysStill) {
    eng::Entity* row = build(spikeRow(GetParam()));
    ASSERT_NE(row, nullptr);
    SpineObstacleBehaviour& wave = *row->getComponent<SpineObstacleBehaviour>();
    frames(framesIn(3.0f));
    wave.SpineAnims();  // asked by name as well
    frames(framesIn(1.0f));
    // For a row of 0 spikes this loop has nothing to check, and the unchanged spineIndex is the
    // evidence.
    for (float h : heights(wave)) EXPECT_FLOAT_EQ(h, 0.0f);
    EXPECT_EQ(wave.spineIndex, 0);
}

INSTANTIATE_TEST_SUITE_P(Counts, ShortSpikeRowTest, ::testing::Values(0, 1));

TEST_F(HazardWorldTest, LostSpikeKeepsItsBeatInTheWave) {
    eng::Entity* row = build(spikeRow(3));
    ASSERT_NE(row, nullptr);
    SpineObstacleBehaviour& wave = *row->getComponent<SpineObstacleBehaviour>();
    eng::destroy(wave.SpineList[1].get());
    // Frame 61 is one frame into the third step, so spike 2 has just begun to sink; the tolerance
    // of 0.05 allows for it. The lost spike's step passes with its usual length.
    frames(framesIn(1.2f) + 1);
    EXPECT_NEAR(heights(wave)[2], SpineObstacleBehaviour::kTravel, 0.05f) << "spike 2 rises in the second step";
    frames(framesIn(0.6f));
    EXPECT_NEAR(heights(wave)[0], 0.0f, 0.05f) << "then the wave wraps to spike 0";
}

TEST_F(HazardWorldTest, WaveIndexOutOfRangeRestartsAtTheFirstSpike) {
    eng::Entity* row = build(spikeRow(3));
    ASSERT_NE(row, nullptr);
    SpineObstacleBehaviour& wave = *row->getComponent<SpineObstacleBehaviour>();
    // Both indices lie outside the row of 3. Spike 0 ends at +0.46 because it rises from 0 without
    // sinking first.
    wave.spineIndex = 7;
    wave.currentSpine = 40;
    frames(framesIn(0.6f));
    EXPECT_NEAR(heights(wave)[0], SpineObstacleBehaviour::kTravel, 1e-4f) << "spike 0 rose first";
    EXPECT_EQ(wave.spineIndex, 1) << "and the wave goes on from there";
}

// ---- Sliding block ----

class SlidingBlockTest : public HazardWorldTest, public ::testing::WithParamInterface<float> {};

// From wherever it stands the block slides to 0.8 in 2 s, then between -0.8 and 0.8, 2 s each way.
TEST_P(SlidingBlockTest, SlidesToTheEdgeThenStaysBetweenTheBounds) {
    const float startX = GetParam();
    eng::Entity* block = spawn("Templates/Hazards/SlidingBlock", glm::vec3(startX, 0.0f, 8.0f));
    ASSERT_NE(block, nullptr);
    auto x = [block] { return block->transform().position().x; };
    frames(framesIn(1.0f));
    // Halfway through the 2 s slide the block is midway between start and edge: from 3 it is at
    // 1.9, from -3 at -1.1, from 0 at 0.4.
    EXPECT_NEAR(x(), (startX + 0.8f) * 0.5f, 1e-3f) << "linear";
    frames(framesIn(1.0f));
    EXPECT_NEAR(x(), 0.8f, 1e-4f);
    // The extremes are tracked only from 2 s on, since a start at 3 or -3 lies outside the bounds.
    float lowest = x(), highest = x();
    for (int f = 0; f < framesIn(9.0f); ++f) {
        frames(1);
        lowest = std::min(lowest, x());
        highest = std::max(highest, x());
        // f counts from the 2 s mark and f + 1 frames have run, so 50 frames here mean 3 s in all.
        if (f + 1 == framesIn(1.0f)) {
            EXPECT_NEAR(x(), 0.0f, 1e-3f) << "3 s";
        }
        if (f + 1 == framesIn(2.0f)) {
            EXPECT_NEAR(x(), -0.8f, 1e-4f) << "4 s";
        }
        if (f + 1 == framesIn(4.0f)) {
            EXPECT_NEAR(x(), 0.8f, 1e-4f) << "6 s";
        }
        if (f + 1 == framesIn(6.0f)) {
            EXPECT_NEAR(x(), -0.8f, 1e-4f) << "8 s";
        }
    }
    EXPECT_NEAR(lowest, -0.8f, 1e-4f);
    EXPECT_NEAR(highest, 0.8f, 1e-4f);
    EXPECT_FLOAT_EQ(block->transform().position().z, 8.0f) << "it only slides across";
}

INSTANTIATE_TEST_SUITE_P(Starts, SlidingBlockTest, ::testing::Values(3.0f, -3.0f, 0.0f));

// ---- Spinner ----

TEST_F(HazardWorldTest, SpinnerTurnsAboutItsOwnUpAxis) {
    eng::Entity* spinner = build(nlohmann::json::parse(R"({"name": "Tilted", "rotation": [0, 0, 90],
        "components": [{"type": "Rotator", "rotateSpeed": 180}]})"));
    ASSERT_NE(spinner, nullptr);
    // Tilted by 90 degrees about z, the spinner's up axis is horizontal. A turn about the world's
    // up would carry it away, so an unmoved axis shows that the turn is about its own.
    const glm::vec3 up = spinner->transform().up();
    frames(framesIn(0.5f));
    EXPECT_NEAR(glm::distance(spinner->transform().up(), up), 0.0f, 1e-4f) << "the axis stays put";
    const glm::vec3 expected = glm::angleAxis(glm::radians(90.0f), up) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(glm::distance(spinner->transform().forward(), expected), 0.0f, 1e-4f);
}

TEST_F(HazardWorldTest, PackagedSpinnerTurnsTwoHundredDegreesASecond) {
    eng::Entity* spinner = spawn("Templates/Hazards/Spinner");
    ASSERT_NE(spinner, nullptr);
    // 0.9 s at 200 degrees a second is 180 degrees, which takes forward from +z to -z.
    frames(framesIn(0.9f));  // half a turn
    EXPECT_NEAR(glm::distance(spinner->transform().forward(), glm::vec3(0, 0, -1)), 0.0f, 1e-4f);
}

}  // namespace
