#pragma once
#include <memory>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/SoundEffect.h"
#include "engine/core/WorldSystem.h"

namespace eng {

// The world's sound: every play is written to the trace (kind "sound", with the effect and its
// pitch) and handed to the host's output, if it has one. Switched off (the player's setting), plays
// are neither traced nor heard; paused (the game is hidden), they are dropped and the voices that
// were playing wait.
class AudioSystem : public WorldSystem {
public:
    static AudioSystem& of(World& world);

    // The host's output (shared, as it outlives the worlds of one run); null: silent.
    void setOutput(std::shared_ptr<AudioOutput> output);
    void play(SoundEffect effect, float gain = 1.0f, float pitch = 1.0f);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }
    void setPaused(bool paused);
    bool paused() const { return paused_; }

private:
    std::shared_ptr<AudioOutput> output_;
    bool enabled_ = true;
    bool paused_ = false;
};

}  // namespace eng
