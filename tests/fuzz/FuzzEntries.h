#pragma once
// What the fuzzers drive: each target turns arbitrary bytes into one kind of file the game reads and hands it to
// the same code a launch uses. The libFuzzer programs and the corpus replay test share these entries.
#include <string>
#include <vector>

namespace fuzz {

struct Target {
    const char* name;  // also the folder of its corpus: tests/fuzz/corpus/<name>/
    void (*run)(const std::string& bytes);
};

// Every target, in the order the fuzz lane runs them.
const std::vector<Target>& targets();
// The target called `name`, or null.
const Target* findTarget(const std::string& name);

// Drops the engine's log lines, which would otherwise flood stderr at millions of inputs.
void silenceLogs();

}  // namespace fuzz
