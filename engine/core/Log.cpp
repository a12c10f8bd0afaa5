/*
 * Sends diagnostic lines and structured records to one process-wide sink, held as a plain pointer,
 * so the sink must stay alive until it is replaced or set to null.
 */
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace eng {
namespace {
TraceSink* g_sink = nullptr;
}

void setTraceSink(TraceSink* sink) { g_sink = sink; }
TraceSink* traceSink() { return g_sink; }

std::string traceLine(const nlohmann::json& record) {
    return record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void log(const std::string& line) {
    if (g_sink && g_sink->write) {
        g_sink->write("log", nlohmann::json{{"msg", line}});
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void trace(const std::string& kind, nlohmann::json fields) {
    // Without a sink the record is dropped; only log falls back to stderr.
    if (g_sink && g_sink->write) g_sink->write(kind, fields);
}

void trace(const std::string& kind) { trace(kind, nlohmann::json::object()); }

}  // namespace eng
