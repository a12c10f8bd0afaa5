#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

// The JSON form shared by the preference and save stores: one object of named 32-bit integers.
namespace eng::IntMembers {

// `members` as a compact JSON object, in the given order.
std::string encode(const std::vector<std::pair<std::string, int>>& members);

// Copies every 32-bit integer member of the JSON object `text` into `out`. Members of any other type are skipped
// and listed in one log line naming `source`. False (logged) when `text` is not a JSON object.
bool decode(const std::string& text, const std::string& source, std::map<std::string, int>& out);

}  // namespace eng::IntMembers
