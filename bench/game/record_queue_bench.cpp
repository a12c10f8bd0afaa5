// Cost of recording one analytics event while the queue is full (1,000 records waiting, the default
// limit, the oldest dropped for each new one), with the queue's writes to the data directory.
// analytics_record_1000_queued: microseconds per record, its share of the folds included.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/publisher/RecordQueue.h"

namespace {

constexpr size_t kQueued = 1000;

nlohmann::json sampleRecord(uint64_t seq) {
    return {{"type", "level_completed"}, {"level", 5},           {"seq", seq},
            {"appVersion", "1.0.0"},     {"platform", "android"}, {"sessionId", "6b8d9d4ca12043cf"},
            {"installId", "4e85ca1f-319c-5737-1f92-801ad64fb3f1"}, {"params", {{"crowd", 37}, {"money", 1250}}}};
}

void AnalyticsRecordQueued(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "record-queue-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        state.SkipWithError("no scratch directory");
        return;
    }
    eng::TraceSink quiet;  // the "queue is full" line of every record goes nowhere
    quiet.write = [](const std::string&, const nlohmann::json&) {};
    eng::setTraceSink(&quiet);
    {
        RecordQueue queue(dir, "analytics-events", kQueued);
        uint64_t seq = 0;
        while (queue.size() < kQueued) queue.push(sampleRecord(++seq));
        for (auto _ : state) queue.push(sampleRecord(++seq));
    }
    eng::setTraceSink(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

BENCHMARK(AnalyticsRecordQueued)->Name("analytics_record_1000_queued")->Unit(benchmark::kMicrosecond);

}  // namespace
