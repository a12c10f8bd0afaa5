/*
 * Plays the bank's effects through a fixed pool of OpenAL voices. open() must succeed first: it
 * makes the context current, uploads one buffer per effect and sets ready_, without which play()
 * and setPaused() do nothing. A play then binds an effect's buffer to a voice and starts it.
 * close() undoes whatever part of open() was reached, so failed opens and the destructor share it.
 */
#include "engine/audio/openal/OpenAlOutput.h"

#include <AL/al.h>
#include <AL/alc.h>

namespace eng {

OpenAlOutput::~OpenAlOutput() { close(); }

bool OpenAlOutput::open(const SoundBank& bank, std::string& error) {
    device_ = alcOpenDevice(nullptr);
    if (!device_) {
        error = "no audio device";
        return false;
    }
    context_ = alcCreateContext(device_, nullptr);
    if (!context_ || !alcMakeContextCurrent(context_)) {
        error = "the audio device refused a context";
        close();
        return false;
    }
    // Clears any earlier error, so that the check after the uploads reports only on the calls made
    // here.
    alGetError();
    alGenBuffers(kSoundEffectCount, buffers_.data());
    alGenSources(kVoices, voices_.data());
    generated_ = true;
    for (int i = 0; i < kSoundEffectCount; ++i) {
        const std::vector<int16_t>& samples = bank.samples(static_cast<SoundEffect>(i));
        alBufferData(buffers_[i], AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(int16_t)),
                     SoundBank::kSampleRate);
    }
    // The voices sound where the listener is: plain, unpanned effects.
    for (unsigned voice : voices_) alSourcei(voice, AL_SOURCE_RELATIVE, AL_TRUE);
    if (const ALenum status = alGetError(); status != AL_NO_ERROR) {
        error = "OpenAL refused the effects (error " + std::to_string(status) + ")";
        close();
        return false;
    }
    ready_ = true;
    return true;
}

void OpenAlOutput::close() {
    if (context_) {
        // Still false when the context could not be made current, in which case there are no
        // voices or buffers to delete.
        if (generated_) {
            // Voices go before buffers, since OpenAL does not delete a buffer that is still
            // attached to a source.
            alSourceStopv(kVoices, voices_.data());
            alDeleteSources(kVoices, voices_.data());
            alDeleteBuffers(kSoundEffectCount, buffers_.data());
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        context_ = nullptr;
        generated_ = false;
    }
    if (device_) alcCloseDevice(device_);
    device_ = nullptr;
    ready_ = false;
}

void OpenAlOutput::play(SoundEffect effect, float gain, float pitch) {
    if (!ready_ || paused_) return;
    // A free voice, else the one started longest ago.
    int chosen = nextVoice_;
    // With nextVoice_ at 2 the search visits 2, 3, 0, 1; if all are playing, voice 2 is taken and
    // nextVoice_ becomes 3.
    for (int i = 0; i < kVoices; ++i) {
        const int candidate = (nextVoice_ + i) % kVoices;
        ALint state = AL_STOPPED;
        alGetSourcei(voices_[candidate], AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            chosen = candidate;
            break;
        }
    }
    nextVoice_ = (chosen + 1) % kVoices;
    const ALuint voice = voices_[chosen];
    // OpenAL rejects a new buffer on a playing or paused source, so the voice is stopped first.
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffers_[static_cast<int>(effect)]));
    alSourcef(voice, AL_GAIN, gain);
    alSourcef(voice, AL_PITCH, pitch);
    alSourcePlay(voice);
}

void OpenAlOutput::setPaused(bool paused) {
    if (!ready_ || paused == paused_) return;
    paused_ = paused;
    // Only the voices that were playing go on again.
    for (unsigned voice : voices_) {
        ALint state = AL_STOPPED;
        alGetSourcei(voice, AL_SOURCE_STATE, &state);
        if (paused && state == AL_PLAYING) alSourcePause(voice);
        else if (!paused && state == AL_PAUSED) alSourcePlay(voice);
    }
}

}  // namespace eng
