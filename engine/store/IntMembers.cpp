/*
 * Turns lists of named integers into a compact JSON object and back. Reading is lenient about
 * single members but strict about the document.
 */
#include "engine/store/IntMembers.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/store/JsonMapping.h"

namespace eng::IntMembers {

std::string encode(const std::vector<std::pair<std::string, int>>& members) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    // A repeated name overwrites the earlier value but keeps its first position.
    for (const auto& [name, value] : members) object[name] = value;
    return dumpJson(object);
}

bool decode(const std::string& text, const std::string& source, std::map<std::string, int>& out) {
    nlohmann::json document;
    std::string error;
    if (!parseJson(text, document, &error)) {
        log("'" + source + "' holds " + error + "; ignoring its contents");
        return false;
    }
    if (!document.is_object()) {
        log("'" + source + "' holds a JSON " + document.type_name() + " instead of an object; ignoring its contents");
        return false;
    }
    std::string skipped;
    for (const auto& [name, value] : document.items()) {
        int number = 0;
        // The range check is the one for int, so 7 is copied while 2147483648, 7.0 and "7" are
        // skipped. Members already in `out` and absent from the text keep their values.
        if (json_mapping::readInteger(value, number, name, error)) {
            out[name] = number;
        } else {
            skipped += (skipped.empty() ? "" : ", ") + name;
        }
    }
    if (!skipped.empty()) log("'" + source + "': skipping members that are not 32-bit integers: " + skipped);
    return true;
}

}  // namespace eng::IntMembers
