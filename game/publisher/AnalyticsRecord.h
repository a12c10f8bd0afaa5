#pragma once
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "game/publisher/DeviceInfo.h"
#include "game/publisher/Params.h"

// The two kinds of record the analytics endpoints take. `seq` numbers the records of one app run.
class AnalyticsRecord {
public:
    // {"type", "level", "params", "seq", device fields}
    static nlohmann::json event(const std::string& type, int level, const Params& params, const DeviceInfo& device,
                                uint64_t seq);
    // {"type", "level", "amount", "finalAmount", "source", "seq", device fields}
    static nlohmann::json transaction(const std::string& type, int level, int64_t amount, int64_t finalAmount,
                                      const std::string& source, const DeviceInfo& device, uint64_t seq);

    // `text` with bytes that are not UTF-8 replaced, so a record always serialises.
    static std::string cleanText(const std::string& text);
};
