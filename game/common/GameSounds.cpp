#include "game/common/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/ui/UISystem.h"

namespace {

struct Cue {
    GameMoment moment;
    eng::SoundEffect effect;
    float gain;
};

// Which moment sounds which effect, and how loud against the others.
constexpr Cue kCues[] = {
    {GameMoment::MemberAdded, eng::SoundEffect::Pop, 0.7f},
    {GameMoment::MemberKilled, eng::SoundEffect::SoftHit, 0.8f},
    {GameMoment::GatePassed, eng::SoundEffect::GateChime, 1.0f},
    {GameMoment::PayoutCounted, eng::SoundEffect::CoinTick, 0.6f},
    {GameMoment::LevelWon, eng::SoundEffect::Success, 1.0f},
    {GameMoment::LevelFailed, eng::SoundEffect::Failure, 1.0f},
    {GameMoment::ButtonPressed, eng::SoundEffect::Click, 0.8f},
    {GameMoment::BusArrived, eng::SoundEffect::Whoosh, 0.9f},
};
constexpr bool cuesInMomentOrder() {
    for (int i = 0; i < kGameMomentCount; ++i)
        if (static_cast<int>(kCues[i].moment) != i) return false;
    return std::size(kCues) == kGameMomentCount;
}
static_assert(cuesInMomentOrder(), "one cue per moment, in the moments' order");

// A semitone per member a gate adds (half one per member it takes), up to an octave either way.
constexpr int kMaxGateSemitones = 12;

}  // namespace

GameSounds& GameSounds::of(eng::World& world) {
    GameSounds& sounds = world.system<GameSounds>();
    if (!sounds.listening_) {
        sounds.listening_ = true;
        // The world owns both systems, so the listener never outlives these sounds.
        eng::UISystem::of(world).addClickListener([&sounds](eng::Button&) { sounds.play(GameMoment::ButtonPressed); });
    }
    return sounds;
}

float GameSounds::gatePitch(int amount) {
    if (amount >= 1) return std::exp2(static_cast<float>(std::min(amount - 1, kMaxGateSemitones)) / 12.0f);
    if (amount <= -1) return std::exp2(-static_cast<float>(std::min(-amount, kMaxGateSemitones)) / 24.0f);
    return 1.0f;
}

void GameSounds::play(GameMoment moment, int amount) {
    const int index = static_cast<int>(moment);
    const int64_t frame = world().frame();
    if (playedFrame_[index] == frame) return;
    playedFrame_[index] = frame;
    const Cue& cue = kCues[index];
    const float pitch = moment == GameMoment::GatePassed ? gatePitch(amount) : 1.0f;
    eng::AudioSystem::of(world()).play(cue.effect, cue.gain, pitch);
}
