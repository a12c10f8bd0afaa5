/*
 * Builds the JSON objects for analytics events and transactions. Both builders pass their free
 * text through cleanText, add the numbers as given, then let the DeviceInfo write its fields into
 * the same object, so a device field would replace an earlier one with the same key.
 */
#include "game/publisher/AnalyticsRecord.h"

#include <nlohmann/json.hpp>

std::string AnalyticsRecord::cleanText(const std::string& text) {
    // Dumping with the replace handler turns invalid bytes into U+FFFD instead of throwing, and
    // parsing the quoted text back undoes the escapes, so valid text returns unchanged.
    const std::string quoted = nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const nlohmann::json back = nlohmann::json::parse(quoted, nullptr, false);
    return back.is_string() ? back.get<std::string>() : std::string();
}

nlohmann::json AnalyticsRecord::event(const std::string& type, int level, const Params& params,
                                      const DeviceInfo& device, uint64_t seq) {
    nlohmann::json params_json = params.toJson();
    for (auto& pair : params_json) {
        pair[0] = cleanText(pair[0].get<std::string>());
        if (pair[1].is_string()) pair[1] = cleanText(pair[1].get<std::string>());
    }
    nlohmann::json record = {{"type", cleanText(type)}, {"level", level}, {"params", std::move(params_json)},
                             {"seq", seq}};
    device.addTo(record);
    return record;
}

nlohmann::json AnalyticsRecord::transaction(const std::string& type, int level, int64_t amount, int64_t finalAmount,
                                            const std::string& source, const DeviceInfo& device, uint64_t seq) {
    nlohmann::json record = {{"type", cleanText(type)}, {"level", level},         {"amount", amount},
                             {"finalAmount", finalAmount}, {"source", cleanText(source)}, {"seq", seq}};
    device.addTo(record);
    return record;
}
