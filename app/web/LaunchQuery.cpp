/*
 * Splits the query at each '&' and each pair at its first '=', and only then decodes the halves,
 * so an encoded %26 or %3D stays inside its value. A pair with an unknown key or a refused value
 * goes into the warnings as it was written. When a key is repeated, the last accepted value wins.
 */
#include "app/web/LaunchQuery.h"

#include <cstdlib>

namespace {

// Turns '+' into a space and %XX into one byte, so "a%20b" becomes "a b". A '%' with fewer than
// two characters after it is kept as it stands.
std::string decode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size()) {
            const std::string hex = text.substr(i + 1, 2);
            char* end = nullptr;
            const long value = std::strtol(hex.c_str(), &end, 16);
            if (*end == '\0') {
                out += static_cast<char>(value);
                i += 2;
            } else {
                out += c;
            }
        } else {
            out += c;
        }
    }
    return out;
}

bool parseNumber(const std::string& text, long long low, long long high, long long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    // The end test refuses trailing text such as "3x". `value` is written even when the result is
    // false, so use it only after true.
    return *end == '\0' && value >= low && value <= high;
}

}  // namespace

LaunchQuery LaunchQuery::parse(const std::string& query, std::string& warnings) {
    LaunchQuery out;
    std::string text = query;
    if (!text.empty() && text[0] == '?') text.erase(0, 1);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        const std::string pair = text.substr(start, end - start);
        // Steps over the '&': in "level=3&seed=7" the first pair ends at 7 and the next starts at
        // 8. After the last pair this passes the text's size and ends the loop.
        start = end + 1;
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        const std::string key = decode(pair.substr(0, eq));
        // A pair without '=' is all key with an empty value, which every branch below refuses.
        const std::string value = eq == std::string::npos ? "" : decode(pair.substr(eq + 1));
        long long number = 0;
        if (key == "level" && parseNumber(value, 1, 100000, number)) {
            out.level = static_cast<int>(number);
        } else if (key == "seed" && parseNumber(value, 1, 0x7fffffffffffffffLL, number)) {
            out.seed = static_cast<uint64_t>(number);
        } else if (key == "template" && !value.empty()) {
            out.levelTemplate = value;
        } else if (key == "scene" && !value.empty()) {
            out.scene = value;
        } else {
            warnings += (warnings.empty() ? "" : "; ") + ("ignored '" + pair + "'");
        }
    }
    return out;
}
