// The game's table of moments and sounds: each moment its effect, a burst in one frame one play.
#include "game/common/GameSounds.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UISystem.h"

namespace {

class GameSoundsTest : public ::testing::Test {
protected:
    // Members are built in declaration order before this body runs, so the world and the list both
    // exist when the trace callback captures them. Records of other kinds are dropped.
    GameSoundsTest() {
        world.setTraceOutput([this](const nlohmann::json& r) {
            if (r.value("kind", "") == "sound") played.push_back(r["effect"].get<std::string>());
        });
    }
    eng::World world;
    GameSounds& sounds = GameSounds::of(world);
    std::vector<std::string> played;
};

TEST_F(GameSoundsTest, EachMomentPlaysItsEffect) {
    const struct {
        GameMoment moment;
        const char* effect;
    } cases[] = {
        {GameMoment::MemberAdded, "pop"},      {GameMoment::MemberKilled, "hit"},    {GameMoment::GatePassed, "chime"},
        {GameMoment::PayoutCounted, "coin"},   {GameMoment::LevelWon, "success"},    {GameMoment::LevelFailed, "failure"},
        {GameMoment::ButtonPressed, "click"},  {GameMoment::BusArrived, "whoosh"},
    };
    // The expected list is built in the same loop that plays, so the check covers order as well as
    // names.
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        sounds.play(c.moment);
        expected.push_back(c.effect);
    }
    EXPECT_EQ(played, expected) << "different moments in one frame each sound";
}

TEST_F(GameSoundsTest, ABurstInOneFramePlaysOnceAndTheNextFramePlaysAgain) {
    // No step separates the two loops, so fifty calls fall in one frame and leave one entry per
    // moment.
    for (int i = 0; i < 40; ++i) sounds.play(GameMoment::MemberAdded);
    for (int i = 0; i < 10; ++i) sounds.play(GameMoment::MemberKilled);
    EXPECT_EQ(played, (std::vector<std::string>{"pop", "hit"}));
    // Stepping the world starts a new frame, which lets the same moment sound again.
    world.step(1.0f / 60.0f);
    sounds.play(GameMoment::MemberAdded);
    EXPECT_EQ(played, (std::vector<std::string>{"pop", "hit", "pop"}));
}

TEST_F(GameSoundsTest, TheChimeRisesWithWhatTheGateAddsAndSinksWithWhatItTakes) {
    EXPECT_FLOAT_EQ(GameSounds::gatePitch(1), 1.0f);
    EXPECT_GT(GameSounds::gatePitch(5), GameSounds::gatePitch(2));
    // The scale starts at 1.0 for a gate of 1 and has doubled by 13, where it stops: 500 gives the
    // same 2.0.
    EXPECT_FLOAT_EQ(GameSounds::gatePitch(13), 2.0f) << "an octave up at most";
    EXPECT_FLOAT_EQ(GameSounds::gatePitch(500), 2.0f);
    EXPECT_LT(GameSounds::gatePitch(-3), GameSounds::gatePitch(-1));
    EXPECT_LT(GameSounds::gatePitch(-1), 1.0f);
    // 0.70711 is 2 to the power of -0.5, which is half an octave below 1.0.
    EXPECT_NEAR(GameSounds::gatePitch(-500), 0.70711f, 1e-4f) << "half an octave down at most";
    EXPECT_FLOAT_EQ(GameSounds::gatePitch(0), 1.0f);
}

TEST_F(GameSoundsTest, EveryButtonClickSounds) {
    eng::Entity* entity = world.createEntity("AnyButton");
    eng::Button* button = entity->addComponent<eng::Button>();
    ASSERT_TRUE(button->click());
    // The disabled button refuses the click and returns false, so the list keeps just the entry
    // from the first click.
    button->interactable = false;
    EXPECT_FALSE(button->click());
    EXPECT_EQ(played, (std::vector<std::string>{"click"})) << "a click that did nothing is silent";
}

}  // namespace
