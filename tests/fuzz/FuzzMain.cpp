// One libFuzzer program per target: FUZZ_TARGET names the entry it drives.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/FuzzEntries.h"

namespace {

const fuzz::Target& target() {
    // The lookup runs once, on the first input, and later inputs reuse its result. A misspelt
    // target name therefore aborts before any input is run.
    static const fuzz::Target* found = [] {
        const fuzz::Target* named = fuzz::findTarget(FUZZ_TARGET);
        if (!named) {
            std::fprintf(stderr, "fuzz: no target '%s'\n", FUZZ_TARGET);
            std::abort();
        }
        fuzz::silenceLogs();
        return named;
    }();
    return *found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The length is passed along because the data has no terminator and may contain zero bytes.
    target().run(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
