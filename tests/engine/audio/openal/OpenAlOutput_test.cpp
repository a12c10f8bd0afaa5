// The OpenAL output on a real OpenAL Soft device: its wave writer, which mixes in real time into a
// file as a sound card would play it, so the test hears exactly what a player would.
#include "engine/audio/openal/OpenAlOutput.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

namespace {

// The 16-bit samples of a RIFF wave file's data chunk.
std::vector<int16_t> waveSamples(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = 12;  // "RIFF", size, "WAVE"
    while (at + 8 <= bytes.size()) {
        uint32_t size = 0;
        std::memcpy(&size, &bytes[at + 4], 4);
        if (std::memcmp(&bytes[at], "data", 4) == 0) {
            const size_t count = std::min<size_t>(size, bytes.size() - at - 8) / 2;
            std::vector<int16_t> samples(count);
            std::memcpy(samples.data(), &bytes[at + 8], count * 2);
            return samples;
        }
        at += 8 + size + (size & 1u);
    }
    return {};
}

TEST(OpenAlOutput, EveryEffectAtOnceSoundsWithoutClipping) {
    testsupport::TempDir dir("openal-test");
    const std::string wave = dir.file("out.wav");
    dir.write("alsoft.conf", "[general]\ndrivers = wave\nchannels = mono\nsample-type = int16\nfrequency = 22050\n"
                             "[wave]\nfile = " + wave + "\n");
    ::setenv("ALSOFT_CONF", dir.file("alsoft.conf").c_str(), 1);
    {
        const eng::SoundBank bank;
        eng::OpenAlOutput output;
        std::string error;
        ASSERT_TRUE(output.open(bank, error)) << error;
        // Twice as many plays as voices, full gain, the chime an octave up: the oldest voices are taken over.
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < eng::kSoundEffectCount; ++i) output.play(static_cast<eng::SoundEffect>(i), 1.0f, 2.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(900));
    }
    ::unsetenv("ALSOFT_CONF");
    const std::vector<int16_t> samples = waveSamples(wave);
    ASSERT_GT(samples.size(), 22050u / 2) << "the device wrote half a second or more";
    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 32767 / 5) << "the effects were heard";
    EXPECT_LT(peak, 32767) << "and their mix never reached full scale";
}

}  // namespace
