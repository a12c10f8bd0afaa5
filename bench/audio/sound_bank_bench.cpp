// How long the start-up synthesis of every sound effect takes (goal: under 20 ms).
#include <benchmark/benchmark.h>

#include "engine/audio/SoundBank.h"

namespace {

void soundBankSynthesis(benchmark::State& state) {
    for (auto _ : state) {
        eng::SoundBank bank;
        benchmark::DoNotOptimize(bank.byteSize());
    }
}
BENCHMARK(soundBankSynthesis)->Name("sound_bank_synthesis")->Unit(benchmark::kMillisecond);

}  // namespace
