#pragma once
#include <AL/alc.h>

#include <array>
#include <string>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/SoundBank.h"

namespace eng {

// The device's mixer through OpenAL: OpenAL Soft on the desktop, the browser's audio (WebAudio)
// on the web page, where it starts on the player's first touch or key. Every effect is one buffer
// and a small pool of voices plays them; a play finding every voice busy takes the oldest one.
class OpenAlOutput : public AudioOutput {
public:
    // Four voices at the bank's peak of a quarter of full scale: no mix of them can clip.
    static constexpr int kVoices = 4;

    OpenAlOutput() = default;
    ~OpenAlOutput() override;
    OpenAlOutput(const OpenAlOutput&) = delete;
    OpenAlOutput& operator=(const OpenAlOutput&) = delete;

    // Opens the default device and loads every effect of `bank`; false with a reason when there is
    // no device (a machine without sound, a virtual display) or OpenAL refuses the effects.
    bool open(const SoundBank& bank, std::string& error);

    void play(SoundEffect effect, float gain, float pitch) override;
    void setPaused(bool paused) override;

private:
    void close();

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::array<unsigned, kSoundEffectCount> buffers_{};
    std::array<unsigned, kVoices> voices_{};
    int nextVoice_ = 0;
    bool paused_ = false;
    bool generated_ = false;  // the buffers and voices exist
    bool ready_ = false;
};

}  // namespace eng
