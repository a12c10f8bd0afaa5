#pragma once
// Mapping of JSON text onto plain records by field name, for tuning values and other data that arrives as text.
//
//   struct LevelOptions { std::vector<int> uniqueLevels; std::vector<int> recurringLevels; };
//   const auto mapping = eng::JsonRecord<LevelOptions>()
//                            .field("uniqueLevels", &LevelOptions::uniqueLevels)
//                            .field("recurringLevels", &LevelOptions::recurringLevels);
//   std::string error;
//   if (!mapping.fromJson(text, options, &error)) eng::log("LevelOptions: " + error);
//
// Fields are integers, float, double, bool, std::string, std::vector of these, nested records and lists of records
// (register those with the record's own mapping as the third argument). Reading fills the fields present in the
// JSON object, keeps the current value of fields that are absent, ignores keys it does not know, and fails on
// malformed text or a value of the wrong type (the error names the field). A failed read leaves the record as it
// was. Nothing here throws or logs: the caller decides how to report and which defaults to keep.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

// Deepest nesting of lists and objects that JSON text may have. The parser and the printer recurse once per
// level, so deeper text (a damaged or hostile file) is refused before parsing instead of overflowing the stack.
constexpr int kMaxJsonDepth = 128;

// Parses JSON text without exceptions; on failure (malformed, or nested deeper than kMaxJsonDepth) `error` says
// where and why. Every JSON document the game reads goes through here.
bool parseJson(const std::string& text, nlohmann::json& out, std::string* error = nullptr);

// Serialises a JSON value compactly; invalid UTF-8 in strings is replaced instead of failing.
std::string dumpJson(const nlohmann::ordered_json& value);

namespace json_mapping {

template <class V>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

inline std::string fieldLabel(const std::string& path) { return path.empty() ? "the document" : "field '" + path + "'"; }

inline bool fail(const std::string& path, const std::string& expected, const nlohmann::json& found,
                 std::string& error) {
    error = fieldLabel(path) + ": expected " + expected + ", found " + found.type_name();
    return false;
}

inline bool outOfRange(const std::string& path, const nlohmann::json& found, const char* type, std::string& error) {
    error = fieldLabel(path) + ": " + found.dump() + " is out of range for " + type;
    return false;
}

template <class V>
bool readInteger(const nlohmann::json& value, V& out, const std::string& path, std::string& error) {
    if (!value.is_number_integer()) return fail(path, "an integer", value, error);
    using Limits = std::numeric_limits<V>;
    const char* type = Limits::is_signed ? "a signed integer of its size" : "an unsigned integer of its size";
    if (value.is_number_unsigned()) {
        const std::uint64_t number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(Limits::max())) return outOfRange(path, value, type, error);
        out = static_cast<V>(number);
        return true;
    }
    const std::int64_t number = value.get<std::int64_t>();
    const bool fits = number < 0 ? Limits::is_signed && number >= static_cast<std::int64_t>(Limits::min())
                                 : static_cast<std::uint64_t>(number) <= static_cast<std::uint64_t>(Limits::max());
    if (!fits) return outOfRange(path, value, type, error);
    out = static_cast<V>(number);
    return true;
}

template <class V>
bool readFloating(const nlohmann::json& value, V& out, const std::string& path, std::string& error) {
    if (!value.is_number()) return fail(path, "a number", value, error);
    const double number = value.get<double>();
    if (std::isfinite(number) && std::fabs(number) > static_cast<double>(std::numeric_limits<V>::max())) {
        return outOfRange(path, value, "its floating-point type", error);
    }
    out = static_cast<V>(number);
    return true;
}

template <class E, class ReadElement>
bool readList(const nlohmann::json& value, std::vector<E>& out, const std::string& path, std::string& error,
              const ReadElement& readElement) {
    if (!value.is_array()) return fail(path, "a list", value, error);
    std::vector<E> items(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!readElement(value[i], items[i], path + "[" + std::to_string(i) + "]", error)) return false;
    }
    out = std::move(items);
    return true;
}

template <class V>
bool readValue(const nlohmann::json& value, V& out, const std::string& path, std::string& error) {
    if constexpr (std::is_same_v<V, bool>) {
        if (!value.is_boolean()) return fail(path, "true or false", value, error);
        out = value.get<bool>();
        return true;
    } else if constexpr (std::is_integral_v<V>) {
        return readInteger(value, out, path, error);
    } else if constexpr (std::is_floating_point_v<V>) {
        return readFloating(value, out, path, error);
    } else if constexpr (std::is_same_v<V, std::string>) {
        if (!value.is_string()) return fail(path, "a string", value, error);
        out = value.get<std::string>();
        return true;
    } else if constexpr (IsVector<V>::value) {
        using E = typename V::value_type;
        return readList(value, out, path, error, [](const nlohmann::json& item, E& element, const std::string& at,
                                                    std::string& why) { return readValue(item, element, at, why); });
    } else {
        static_assert(sizeof(V) == 0, "register record fields with field(name, member, recordMapping)");
        return false;
    }
}

// The double that prints as the shortest decimal text which reads back as `value`, so 4.2f is written as 4.2.
inline double shortestDouble(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    char text[32];
    for (int digits = 6; digits < 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) return std::strtod(text, nullptr);
    }
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return std::strtod(text, nullptr);
}

template <class V>
nlohmann::ordered_json writeValue(const V& value) {
    if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, std::string> || std::is_same_v<V, double>) {
        return nlohmann::ordered_json(value);
    } else if constexpr (std::is_integral_v<V>) {
        if constexpr (std::is_signed_v<V>) return nlohmann::ordered_json(static_cast<std::int64_t>(value));
        else return nlohmann::ordered_json(static_cast<std::uint64_t>(value));
    } else if constexpr (std::is_same_v<V, float>) {
        return nlohmann::ordered_json(shortestDouble(value));
    } else if constexpr (std::is_floating_point_v<V>) {
        return nlohmann::ordered_json(static_cast<double>(value));
    } else if constexpr (IsVector<V>::value) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const auto& element : value) list.push_back(writeValue(element));
        return list;
    } else {
        static_assert(sizeof(V) == 0, "register record fields with field(name, member, recordMapping)");
        return nullptr;
    }
}

}  // namespace json_mapping

// The field table of record type T: which JSON key fills which member.
template <class T>
class JsonRecord {
public:
    // A field holding a number, bool, string or a list of those.
    template <class M>
    JsonRecord& field(std::string name, M T::*member) {
        return add(std::move(name),
                   [member](const nlohmann::json& value, T& record, const std::string& path, std::string& error) {
                       return json_mapping::readValue(value, record.*member, path, error);
                   },
                   [member](const T& record) { return json_mapping::writeValue(record.*member); });
    }

    // A field holding a nested record, mapped by `mapping`.
    template <class M>
    JsonRecord& field(std::string name, M T::*member, JsonRecord<M> mapping) {
        return add(
            std::move(name),
            [member, mapping](const nlohmann::json& value, T& record, const std::string& path, std::string& error) {
                return mapping.readObject(value, record.*member, path, error);
            },
            [member, mapping](const T& record) { return mapping.toJsonValue(record.*member); });
    }

    // A field holding a list of records, each mapped by `elementMapping`.
    template <class M>
    JsonRecord& field(std::string name, std::vector<M> T::*member, JsonRecord<M> elementMapping) {
        return add(
            std::move(name),
            [member, elementMapping](const nlohmann::json& value, T& record, const std::string& path,
                                     std::string& error) {
                return json_mapping::readList(
                    value, record.*member, path, error,
                    [&elementMapping](const nlohmann::json& item, M& element, const std::string& at, std::string& why) {
                        return elementMapping.readObject(item, element, at, why);
                    });
            },
            [member, elementMapping](const T& record) {
                nlohmann::ordered_json list = nlohmann::ordered_json::array();
                for (const M& element : record.*member) list.push_back(elementMapping.toJsonValue(element));
                return list;
            });
    }

    // Fills `out` from JSON text; false (with `error` set and `out` untouched) on malformed text or a wrong type.
    bool fromJson(const std::string& text, T& out, std::string* error = nullptr) const {
        nlohmann::json value;
        if (!parseJson(text, value, error)) return false;
        return fromJsonValue(value, out, error);
    }

    // Same as FromJson, for a value that is already parsed.
    bool fromJsonValue(const nlohmann::json& value, T& out, std::string* error = nullptr) const {
        T filled = out;
        std::string why;
        if (!readObject(value, filled, "", why)) {
            if (error) *error = why;
            return false;
        }
        out = std::move(filled);
        return true;
    }

    // Every registered field of `record`, in registration order, as compact JSON text.
    std::string toJson(const T& record) const { return dumpJson(toJsonValue(record)); }

    nlohmann::ordered_json toJsonValue(const T& record) const {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (const Field& entry : fields_) object[entry.name] = entry.write(record);
        return object;
    }

    // Reads the fields of `record` present in the JSON object `value`; `path` names the object in errors.
    bool readObject(const nlohmann::json& value, T& record, const std::string& path, std::string& error) const {
        if (!value.is_object()) return json_mapping::fail(path, "an object", value, error);
        for (const Field& entry : fields_) {
            const auto found = value.find(entry.name);
            if (found == value.end()) continue;
            const std::string at = path.empty() ? entry.name : path + "." + entry.name;
            if (!entry.read(*found, record, at, error)) return false;
        }
        return true;
    }

private:
    struct Field {
        std::string name;
        std::function<bool(const nlohmann::json&, T&, const std::string&, std::string&)> read;
        std::function<nlohmann::ordered_json(const T&)> write;
    };

    template <class Read, class Write>
    JsonRecord& add(std::string name, Read read, Write write) {
        fields_.push_back(Field{std::move(name), std::move(read), std::move(write)});
        return *this;
    }

    std::vector<Field> fields_;
};

}  // namespace eng
