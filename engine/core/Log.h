#pragma once
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace eng {

// Plain diagnostic line (no levels). Goes to the trace as kind "log" and, when no trace is attached, to stderr.
void log(const std::string& line);

// One machine-readable record of the run (kind plus fields); the simulator writes these as JSON Lines.
void trace(const std::string& kind, nlohmann::json fields);
void trace(const std::string& kind);  // no fields

// Where log lines and trace records go. The world installs one with simulated time and frame number.
struct TraceSink {
    std::function<void(const std::string& kind, const nlohmann::json& fields)> write;
};
void setTraceSink(TraceSink* sink);

// A record as one line of JSON text. Bytes that are not UTF-8 (a file name, a remote value) come
// out as U+FFFD instead of throwing, so a bad byte in a log line never stops the program.
std::string traceLine(const nlohmann::json& record);
TraceSink* traceSink();

}  // namespace eng
