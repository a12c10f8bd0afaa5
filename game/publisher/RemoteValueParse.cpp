/*
 * Turns configuration text into an int, float or bool, or nullopt when any part of the text does
 * not fit. Each parser trims blanks first and then has to account for every remaining character,
 * so trailing text is a failure and not ignored. The character tests are written out here to keep
 * the accepted text independent of the C locale; parseFloat adapts to that locale only for its
 * strtod call.
 */
#include "game/publisher/RemoteValueParse.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace remote_value {
namespace {

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::optional<int> parseInt(const std::string& text) {
    const std::string s = trimmed(text);
    size_t i = 0;
    bool negative = false;
    // The increment consumes either sign, while only '-' sets the flag. Blank text or a lone sign
    // has nothing left and fails on the next check.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i == s.size()) return std::nullopt;
    int64_t value = 0;
    for (; i < s.size(); ++i) {
        if (!isDigit(s[i])) return std::nullopt;
        value = value * 10 + (s[i] - '0');
        // The limit is one above the int maximum so that "-2147483648" gets through with its
        // magnitude. Testing after each digit also stops long inputs well before int64_t could
        // overflow.
        if (value > static_cast<int64_t>(std::numeric_limits<int>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    // Catches "2147483648" without a minus, which the looser limit in the loop lets pass.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<float> parseFloat(const std::string& text) {
    const std::string s = trimmed(text);
    // Rebuild the number without group separators, in the form strtod reads.
    std::string clean;
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) clean += s[i++];
    size_t digits = 0;
    // "1,250.75" leaves "1250" in clean and stops at the point. Group lengths are not checked, so
    // "1,2" reads as 12.
    for (; i < s.size(); ++i) {
        if (isDigit(s[i])) {
            clean += s[i];
            ++digits;
        } else if (s[i] == ',' && digits > 0) {
            continue;  // thousands separator: only after the first digit, only before the point
        } else {
            break;
        }
    }
    if (i < s.size() && s[i] == '.') {
        clean += '.';
        for (++i; i < s.size() && isDigit(s[i]); ++i) {
            clean += s[i];
            ++digits;
        }
    }
    // Digits on both sides of the point are counted together, so ".5" and "5." pass while "."
    // fails.
    if (digits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        clean += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) clean += s[i++];
        size_t exponentDigits = 0;
        for (; i < s.size() && isDigit(s[i]); ++i, ++exponentDigits) clean += s[i];
        if (exponentDigits == 0) return std::nullopt;
    }
    // Anything left over rejects the whole text, such as "45px" or a comma after the point.
    if (i != s.size()) return std::nullopt;

    // strtod follows the C locale's decimal point; the text always uses ".".
    if (const std::lconv* conv = std::localeconv(); conv && conv->decimal_point && conv->decimal_point[0] != '.') {
        // clean holds at most one '.', so this changes nothing but the decimal point.
        for (char& c : clean) {
            if (c == '.') c = conv->decimal_point[0];
        }
    }
    const double value = std::strtod(clean.c_str(), nullptr);
    // "1e39" is finite as a double but too large for a float, and converting it would be
    // undefined, so the range is tested before the cast.
    if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
        return std::nullopt;
    }
    return static_cast<float>(value);
}

std::optional<bool> parseBool(const std::string& text) {
    const std::string s = trimmed(text);
    std::string word;
    for (char c : s) word += lower(c);
    if (word == "true") return true;
    if (word == "false") return false;
    return std::nullopt;
}

}  // namespace remote_value
