/*
 * Collects an event's parameters in three lists, one per value type, and turns them into a single
 * JSON array. The Set overloads pass their list to put, which replaces or appends, and a dropped
 * parameter shows only in the log because the chain goes on.
 */
#include "game/publisher/Params.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

template <class V>
void Params::put(std::vector<std::pair<std::string, V>>& list, const std::string& key, V value, const char* kind) {
    // The search comes before the room check, so a full list still takes a new value for a key it
    // holds.
    for (auto& pair : list) {
        if (pair.first == key) {
            pair.second = std::move(value);
            return;
        }
    }
    if (list.size() >= kMaxPerKind) {
        eng::log(std::string("analytics parameters: no room for a fifth ") + kind + " parameter; '" + key +
                 "' is dropped");
        return;
    }
    list.emplace_back(key, std::move(value));
}

Params& Params::Set(const std::string& key, int value) {
    put(ints_, key, value, "integer");
    return *this;
}

Params& Params::Set(const std::string& key, double value) {
    // JSON has no NaN or infinity. A value set earlier under this key stays.
    if (!std::isfinite(value)) {
        eng::log("analytics parameters: '" + key + "' is not a finite number; it is dropped");
        return *this;
    }
    put(doubles_, key, value, "real");
    return *this;
}

Params& Params::Set(const std::string& key, const std::string& value) {
    put(strings_, key, value, "text");
    return *this;
}

nlohmann::json Params::toJson() const {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& [key, value] : strings_) out.push_back(nlohmann::json::array({key, value}));
    for (const auto& [key, value] : ints_) out.push_back(nlohmann::json::array({key, value}));
    for (const auto& [key, value] : doubles_) out.push_back(nlohmann::json::array({key, value}));
    return out;
}
