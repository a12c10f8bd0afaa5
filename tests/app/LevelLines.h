// The levels' intended lines, shared with the trace tool (tools/level-lines.json): for each level the
// lanes a player takes, {"LEVEL": [[z, x], ...]}, from track position z on the finger holds lane x.
#pragma once

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace level_lines {

// Level `level`'s line as (z, x) pairs; a missing or malformed entry fails the calling test.
inline std::vector<std::pair<double, double>> intendedLine(int level) {
    std::ifstream in(LEVEL_LINES_FILE);
    const nlohmann::json lines = nlohmann::json::parse(in, nullptr, false);
    const std::string key = std::to_string(level);
    std::vector<std::pair<double, double>> line;
    if (lines.is_discarded() || !lines.is_object() || !lines.contains(key) || !lines[key].is_array()) {
        ADD_FAILURE() << LEVEL_LINES_FILE << ": no intended line for level " << level;
        return line;
    }
    for (const nlohmann::json& w : lines[key]) {
        if (!w.is_array() || w.size() != 2 || !w[0].is_number() || !w[1].is_number()) {
            ADD_FAILURE() << LEVEL_LINES_FILE << ": level " << level << " has a waypoint that is not [z, x]";
            return {};
        }
        line.emplace_back(w[0].get<double>(), w[1].get<double>());
    }
    return line;
}

}  // namespace level_lines
