// Runs every registered Google Benchmark and prints one figure per line:
//
//     name: value unit
//
// - name: the benchmark's name (give it with BENCHMARK(fn)->Name("triggers_step_1000")).
//   Google Benchmark's decorations (/iterations:N, /repeats:N, /real_time, /threads:N, ...)
//   are dropped; arguments stay as part of the name with '_' instead of '/' or ':', so
//   ->Arg(1000) on "triggers_step" prints "triggers_step_1000".
// - value: real (wall-clock) time per iteration, in the benchmark's time unit.
// - unit: "us" unless the benchmark sets ->Unit(benchmark::kNanosecond / kMillisecond / kSecond).
//
// A benchmark can report its own figure instead of a time: set a user counter named "value" and
// a label naming its unit, and the line becomes "name: <counter> <label>":
//
//     state.counters["value"] = framesPerSecond;
//     state.SetLabel("fps");
//
// With repetitions only the median is printed: on a machine shared with other work, a burst of
// theirs that slows one repetition moves it far less than the mean. Failed runs (SkipWithError) go
// to stderr and make the exit code 1. Google Benchmark's usual flags (--benchmark_filter=REGEX, ...) work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// About four significant digits, never in exponent notation.
std::string formatFigure(double value) {
    int decimals = 0;
    if (value != 0.0 && std::isfinite(value)) {
        decimals = std::clamp(3 - static_cast<int>(std::floor(std::log10(std::fabs(value)))), 0, 6);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string figureName(const benchmark::BenchmarkReporter::Run& run) {
    std::string name = run.run_name.function_name;
    if (!run.run_name.args.empty()) {
        std::string args = run.run_name.args;
        std::replace(args.begin(), args.end(), '/', '_');
        std::replace(args.begin(), args.end(), ':', '_');
        name += "_" + args;
    }
    return name;
}

class FigureReporter : public benchmark::BenchmarkReporter {
public:
    explicit FigureReporter(std::ostream& errors) : errors_(errors) {}

    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) report(run);
    }

    bool anyFailed() const { return failed_; }

private:
    void report(const Run& run) {
        const std::string name = figureName(run);
        if (run.error_occurred) {
            errors_ << name << ": error: " << run.error_message << "\n";
            failed_ = true;
            return;
        }
        const bool repeated = run.repetitions > 1;
        if (run.run_type == Run::RT_Iteration && repeated) return;  // the median follows
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") return;

        const auto custom = run.counters.find("value");
        if (custom != run.counters.end() && !run.report_label.empty()) {
            std::cout << name << ": " << formatFigure(custom->second.value) << " " << run.report_label << "\n";
        } else {
            std::cout << name << ": " << formatFigure(run.GetAdjustedRealTime()) << " "
                      << benchmark::GetTimeUnitString(run.time_unit) << "\n";
        }
        std::cout.flush();
    }

    std::ostream& errors_;
    bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::SetDefaultTimeUnit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    // Google Benchmark complains on std::cerr when no benchmark matches the filter. With none
    // registered yet and no filter given that is no error, so its messages are held back until
    // it is known whether anything ran.
    std::ostringstream heldBack;
    std::streambuf* stderrBuffer = std::cerr.rdbuf(heldBack.rdbuf());
    std::ostream errors(stderrBuffer);
    FigureReporter reporter(errors);
    const size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    std::cerr.rdbuf(stderrBuffer);

    const std::string filter = benchmark::GetBenchmarkFilter();
    const bool everything = filter.empty() || filter == "." || filter == "all";
    if (ran > 0 || !everything) std::cerr << heldBack.str();
    benchmark::Shutdown();
    return reporter.anyFailed() ? 1 : 0;
}
