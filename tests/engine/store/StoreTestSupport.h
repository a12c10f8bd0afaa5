#pragma once
// Helpers shared by the store tests: a scratch data directory, captured log lines and raw file access.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "tests/support/TestWorld.h"

namespace eng::store_test {

// A scratch folder, removed with everything in it at the end of the test.
using TempDir = ::testsupport::TempDir;

// Collects the engine's log lines while alive.
class LogCapture {
public:
    LogCapture() {
        sink_.write = [this](const std::string& kind, const nlohmann::json& fields) {
            if (kind == "log") lines.push_back(fields.value("msg", std::string()));
        };
        setTraceSink(&sink_);
    }
    ~LogCapture() { setTraceSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;

private:
    TraceSink sink_;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace eng::store_test
