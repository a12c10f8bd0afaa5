/*
 * Turns text into a JSON value without letting syntax errors throw, and writes values back as
 * compact text. Parsing first scans bracket depth, then builds the value, and only when that fails
 * and the caller wants a reason does it parse again to obtain the message.
 */
#include "engine/store/JsonMapping.h"

#include <nlohmann/json.hpp>

namespace eng {
namespace {

// Parses nothing into memory; only keeps the parser's description of the first syntax error.
class SyntaxErrorCatcher : public nlohmann::json_sax<nlohmann::json> {
public:
    std::string message;

    // The value callbacks return true to keep the parser going until it meets an error.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& ex) override {
        message = ex.what();
        // Drop the library's "[json.exception.parse_error.101] " prefix; the rest says where and why.
        const std::size_t prefixEnd = message.find("] ");
        if (message.rfind("[json.exception", 0) == 0 && prefixEnd != std::string::npos) {
            message.erase(0, prefixEnd + 2);
        }
        return false;
    }
};

// Offset of the first bracket that opens a level deeper than `limit`, or npos; brackets inside strings do not count.
std::size_t FirstTooDeep(const std::string& text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so in "a\"[" the inner quote does not end the string
            // and the bracket is not counted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 2, "[[[" reaches depth 3 at offset 2 and returns 2, while "[[],[]]"
            // never passes depth 2.
            if (++depth > limit) return i;
        } else if (c == ']' || c == '}') {
            // May go below zero on stray closers, but the parser stops at such a closer before any
            // later bracket.
            --depth;
        }
    }
    return std::string::npos;
}

}  // namespace

bool parseJson(const std::string& text, nlohmann::json& out, std::string* error) {
    if (const std::size_t at = FirstTooDeep(text, kMaxJsonDepth); at != std::string::npos) {
        out = nullptr;
        if (error) {
            *error = "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels (at byte " +
                     std::to_string(at) + ")";
        }
        return false;
    }
    out = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!out.is_discarded()) return true;
    // Replaces the parser's discarded marker with null, so the caller never receives it.
    out = nullptr;
    if (error) {
        SyntaxErrorCatcher catcher;
        nlohmann::json::sax_parse(text, &catcher);
        *error = "malformed JSON: " + (catcher.message.empty() ? std::string("cannot be parsed") : catcher.message);
    }
    return false;
}

std::string dumpJson(const nlohmann::ordered_json& value) {
    // -1 means no line breaks or indentation, and false leaves non-ASCII characters unescaped.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace eng
