/*
 * Plays sounds through a world's audio system and checks both places they show up: the world's
 * trace records and the attached output. The fixture turns each play into a string on either side,
 * so a test compares plain text. Its constructor hooks up both sides before a test body runs.
 */
#include "engine/audio/AudioSystem.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"

namespace {

// An output that remembers what it was asked to play.
class HeardOutput : public eng::AudioOutput {
public:
    void play(eng::SoundEffect effect, float gain, float pitch) override {
        heard.push_back(std::string(eng::soundEffectName(effect)) + "@" + std::to_string(gain) + "/" +
                        std::to_string(pitch));
    }
    void setPaused(bool p) override { paused = p; }
    std::vector<std::string> heard;
    bool paused = false;
};

class AudioSystemTest : public ::testing::Test {
protected:
    AudioSystemTest() {
        world.setTraceOutput([this](const nlohmann::json& r) {
            // Records of another kind, or with none, are passed over. dump() keeps the pitch as
            // JSON text, so a whole pitch reads "1.0".
            if (r.value("kind", "") == "sound") traced.push_back(r["effect"].get<std::string>() + "/" + r["pitch"].dump());
        });
        audio.setOutput(output);
    }
    eng::World world;
    // Members are built in declaration order, so world has to stand above this reference into it.
    eng::AudioSystem& audio = eng::AudioSystem::of(world);
    std::shared_ptr<HeardOutput> output = std::make_shared<HeardOutput>();
    std::vector<std::string> traced;
};

TEST_F(AudioSystemTest, PlaysAreTracedAndHeard) {
    audio.play(eng::SoundEffect::GateChime, 0.5f, 1.12246f);
    audio.play(eng::SoundEffect::Pop);
    EXPECT_EQ(traced, (std::vector<std::string>{"chime/1.122", "pop/1.0"})) << "pitch to three decimals";
    EXPECT_EQ(output->heard, (std::vector<std::string>{"chime@0.500000/1.122460", "pop@1.000000/1.000000"}));
}

TEST_F(AudioSystemTest, SwitchedOffNothingIsTracedOrHeard) {
    audio.setEnabled(false);
    audio.play(eng::SoundEffect::Click);
    EXPECT_TRUE(traced.empty());
    EXPECT_TRUE(output->heard.empty());
    audio.setEnabled(true);
    audio.play(eng::SoundEffect::Click);
    EXPECT_EQ(traced.size(), 1u);
}

TEST_F(AudioSystemTest, PausedTheOutputHoldsAndNewPlaysAreDropped) {
    audio.setPaused(true);
    EXPECT_TRUE(output->paused);
    audio.play(eng::SoundEffect::Whoosh);
    EXPECT_TRUE(output->heard.empty());
    audio.setPaused(false);
    EXPECT_FALSE(output->paused);
    // The play made while paused was not queued: the count of one is this play alone.
    audio.play(eng::SoundEffect::Whoosh);
    EXPECT_EQ(output->heard.size(), 1u);
}

TEST_F(AudioSystemTest, WithoutAnOutputPlaysAreStillTraced) {
    audio.setOutput(nullptr);
    audio.play(eng::SoundEffect::Success);
    EXPECT_EQ(traced, (std::vector<std::string>{"success/1.0"})) << "the simulator's record of what would sound";
}

TEST_F(AudioSystemTest, AbsurdGainsAndPitchesAreKeptInRange) {
    audio.play(eng::SoundEffect::Pop, 7.0f, 100.0f);
    audio.play(eng::SoundEffect::Pop, -1.0f, 0.0f);
    // Gain is held to 0..1 and pitch to 0.25..4, so 7 and 100 arrive as 1 and 4, and -1 and 0 as 0
    // and 0.25.
    EXPECT_EQ(output->heard, (std::vector<std::string>{"pop@1.000000/4.000000", "pop@0.000000/0.250000"}));
}

}  // namespace
