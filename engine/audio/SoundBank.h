#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/SoundEffect.h"

namespace eng {

// Every effect of the game as mono 16-bit samples, synthesised in code (the game ships no sound
// files). Each effect peaks at kPeak of full scale, so that the few voices that overlap (a pop over
// a chime over a coin tick) stay clear of clipping. Synthesis is deterministic and uses its own
// noise source, never the game's random numbers.
class SoundBank {
public:
    static constexpr int kSampleRate = 22050;
    static constexpr float kPeak = 0.25f;

    // Synthesises every effect (a few milliseconds).
    SoundBank();

    const std::vector<int16_t>& samples(SoundEffect effect) const { return clips_[static_cast<int>(effect)]; }
    double seconds(SoundEffect effect) const {
        return static_cast<double>(samples(effect).size()) / kSampleRate;
    }
    // Bytes of sample data in all effects.
    size_t byteSize() const;

private:
    std::array<std::vector<int16_t>, kSoundEffectCount> clips_;
};

}  // namespace eng
