/*
 * Builds sound banks and checks the samples of each effect for length, loudness and quiet ends,
 * then compares two banks built separately.
 */
#include "engine/audio/SoundBank.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

using eng::SoundBank;
using eng::SoundEffect;

int loudest(const std::vector<int16_t>& samples) {
    int peak = 0;
    // Widened to int first, because the magnitude of the lowest sample, 32768, does not fit in
    // int16_t.
    for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

TEST(SoundBank, EveryEffectIsShortAndPeaksAtTheBanksLevel) {
    const SoundBank bank;
    // Adding 0.5 before the cast rounds to the nearest sample value; the check below still allows
    // a difference of one.
    const int peak = static_cast<int>(SoundBank::kPeak * 32767.0f + 0.5f);
    for (int i = 0; i < eng::kSoundEffectCount; ++i) {
        const auto effect = static_cast<SoundEffect>(i);
        const std::vector<int16_t>& samples = bank.samples(effect);
        SCOPED_TRACE(eng::soundEffectName(effect));
        EXPECT_GT(bank.seconds(effect), 0.02);
        EXPECT_LE(bank.seconds(effect), 1.0) << "an effect, not a tune";
        EXPECT_NEAR(loudest(samples), peak, 1) << "every effect as loud as the others, none near clipping";
        EXPECT_EQ(samples.back(), 0) << "the tail fades out, so a cut-off never clicks";
        EXPECT_LT(std::abs(static_cast<int>(samples.front())), peak / 20) << "and the start rises from silence";
    }
}

TEST(SoundBank, EffectsAreTheSameOnEveryStart) {
    // Anything that varies between two constructions, such as an unseeded random source, would
    // make these banks differ.
    const SoundBank first;
    const SoundBank second;
    for (int i = 0; i < eng::kSoundEffectCount; ++i)
        EXPECT_EQ(first.samples(static_cast<SoundEffect>(i)), second.samples(static_cast<SoundEffect>(i)))
            << eng::soundEffectName(static_cast<SoundEffect>(i));
}

}  // namespace
