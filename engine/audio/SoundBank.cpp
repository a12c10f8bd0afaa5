#include "engine/audio/SoundBank.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kPi = kTwoPi / 2.0f;
constexpr float kRate = static_cast<float>(SoundBank::kSampleRate);
// Every effect starts with a short rise and ends with a short fade, so that neither clicks.
constexpr float kAttackSeconds = 0.004f;
constexpr float kTailFadeSeconds = 0.01f;

// White noise in -1..1 from a small generator of its own: the same effects on every start.
class Noise {
public:
    float next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }

private:
    uint32_t state_ = 0x2545F491u;
};

size_t sampleCount(float seconds) { return static_cast<size_t>(seconds * kRate); }

// A sine tone from `start` seconds on, gliding from `fromHz` to `toHz`, with a short attack and an
// exponential decay of `decayPerSecond`.
void addTone(std::vector<float>& out, float start, float seconds, float fromHz, float toHz, float decayPerSecond,
             float level) {
    const size_t first = sampleCount(start);
    const size_t n = std::min(sampleCount(seconds), out.size() - std::min(first, out.size()));
    const float decay = std::exp(-decayPerSecond / kRate);
    float envelope = level;
    float phase = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float hz = fromHz + (toHz - fromHz) * (t / seconds);
        phase += kTwoPi * hz / kRate;
        if (phase > kTwoPi) phase -= kTwoPi;
        const float attack = std::min(1.0f, t / kAttackSeconds);
        out[first + i] += envelope * attack * std::sin(phase);
        envelope *= decay;
    }
}

// Noise through a low-pass filter whose cut-off follows `cutoffHz(t)`, shaped by `envelope(t)`,
// where t runs from 0 to 1 over the buffer.
template <class Cutoff, class Envelope>
void addFilteredNoise(std::vector<float>& out, float level, Cutoff cutoffHz, Envelope envelope) {
    Noise noise;
    float low = 0.0f;
    const float n = static_cast<float>(out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / n;
        const float a = 1.0f - std::exp(-kTwoPi * cutoffHz(t) / kRate);
        low += a * (noise.next() - low);
        const float attack = std::min(1.0f, static_cast<float>(i) / (kAttackSeconds * kRate));
        out[i] += level * attack * envelope(t) * low;
    }
}

std::vector<float> pop() {
    std::vector<float> out(sampleCount(0.08f));
    addTone(out, 0.0f, 0.08f, 480.0f, 1150.0f, 45.0f, 1.0f);
    return out;
}

std::vector<float> softHit() {
    std::vector<float> out(sampleCount(0.13f));
    addTone(out, 0.0f, 0.13f, 150.0f, 70.0f, 28.0f, 1.0f);
    addFilteredNoise(
        out, 1.6f, [](float t) { return 1200.0f - 900.0f * t; },
        [](float t) { return std::exp(-6.0f * t); });
    return out;
}

// One bell note at A5; the player raises its pitch with the gate's amount.
std::vector<float> gateChime() {
    std::vector<float> out(sampleCount(0.42f));
    addTone(out, 0.0f, 0.42f, 880.0f, 880.0f, 8.0f, 1.0f);
    addTone(out, 0.0f, 0.42f, 1320.0f, 1320.0f, 11.0f, 0.45f);
    addTone(out, 0.0f, 0.42f, 2640.0f, 2640.0f, 20.0f, 0.2f);
    return out;
}

std::vector<float> coinTick() {
    std::vector<float> out(sampleCount(0.05f));
    addTone(out, 0.0f, 0.05f, 2093.0f, 2093.0f, 70.0f, 1.0f);
    addTone(out, 0.0f, 0.05f, 3136.0f, 3136.0f, 90.0f, 0.6f);
    return out;
}

std::vector<float> whoosh() {
    std::vector<float> out(sampleCount(0.45f));
    addFilteredNoise(
        out, 2.5f, [](float t) { return 300.0f + 2200.0f * std::sin(kPi * t); },
        [](float t) {
            const float s = std::sin(kPi * t);
            return s * s;
        });
    return out;
}

// A rising major arpeggio that rings out on the octave.
std::vector<float> success() {
    std::vector<float> out(sampleCount(0.78f));
    const float notes[] = {523.25f, 659.25f, 783.99f};
    for (int i = 0; i < 3; ++i) addTone(out, 0.1f * static_cast<float>(i), 0.25f, notes[i], notes[i], 10.0f, 0.8f);
    addTone(out, 0.3f, 0.48f, 1046.5f, 1046.5f, 5.0f, 1.0f);
    addTone(out, 0.3f, 0.48f, 1568.0f, 1568.0f, 7.0f, 0.35f);
    return out;
}

// Falling notes that sag a little in pitch, ending low.
std::vector<float> failure() {
    std::vector<float> out(sampleCount(0.88f));
    const float notes[] = {392.0f, 349.23f, 311.13f};
    for (int i = 0; i < 3; ++i) {
        const float start = 0.15f * static_cast<float>(i);
        addTone(out, start, 0.22f, notes[i], notes[i] * 0.97f, 9.0f, 0.8f);
        addTone(out, start, 0.22f, notes[i] * 2.0f, notes[i] * 1.94f, 12.0f, 0.25f);
    }
    addTone(out, 0.45f, 0.43f, 261.63f, 246.94f, 4.0f, 1.0f);
    addTone(out, 0.45f, 0.43f, 523.25f, 493.88f, 6.0f, 0.3f);
    return out;
}

std::vector<float> click() {
    std::vector<float> out(sampleCount(0.03f));
    addTone(out, 0.0f, 0.03f, 1800.0f, 1200.0f, 160.0f, 1.0f);
    return out;
}

// Fades the tail, then scales the effect so that its loudest sample is kPeak of full scale.
std::vector<int16_t> finish(std::vector<float> wave) {
    const size_t fade = std::min(wave.size(), sampleCount(kTailFadeSeconds));
    for (size_t i = 0; i < fade; ++i) wave[wave.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    float loudest = 0.0f;
    for (float s : wave) loudest = std::max(loudest, std::fabs(s));
    const float scale = loudest > 0.0f ? SoundBank::kPeak / loudest : 0.0f;
    std::vector<int16_t> out(wave.size());
    for (size_t i = 0; i < wave.size(); ++i) out[i] = static_cast<int16_t>(std::lround(wave[i] * scale * 32767.0f));
    return out;
}

}  // namespace

SoundBank::SoundBank() {
    clips_[static_cast<int>(SoundEffect::Pop)] = finish(pop());
    clips_[static_cast<int>(SoundEffect::SoftHit)] = finish(softHit());
    clips_[static_cast<int>(SoundEffect::GateChime)] = finish(gateChime());
    clips_[static_cast<int>(SoundEffect::CoinTick)] = finish(coinTick());
    clips_[static_cast<int>(SoundEffect::Whoosh)] = finish(whoosh());
    clips_[static_cast<int>(SoundEffect::Success)] = finish(success());
    clips_[static_cast<int>(SoundEffect::Failure)] = finish(failure());
    clips_[static_cast<int>(SoundEffect::Click)] = finish(click());
}

size_t SoundBank::byteSize() const {
    size_t bytes = 0;
    for (const auto& clip : clips_) bytes += clip.size() * sizeof(int16_t);
    return bytes;
}

}  // namespace eng
