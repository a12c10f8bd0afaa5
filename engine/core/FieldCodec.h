/*
 * Converts component fields between JSON and C++, with the codec picked at compile time from the
 * field's type. A read checks the JSON type first, then the range where one applies, then assigns;
 * on refusal it returns false and leaves a reason in err. Lists hand each element to the element
 * type's codec. References cannot be resolved while the file is still being read, so they queue a
 * fixup in the LoadContext, to be run once the ids of the file's entities are known. The context
 * and the fields being filled must stay in place until then.
 */
#pragma once
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Handle.h"
#include "engine/core/LoadContext.h"

namespace eng {

// Only JSON true and false are taken; 0 and 1 are refused. The integer codec below excludes bool
// so that the two do not both match.
template <>
struct FieldCodec<bool> {
    static bool read(const nlohmann::json& j, bool& out, LoadContext&, std::string& err) {
        // The comma expression stores the message and then yields false, so one statement both
        // reports and fails.
        if (!j.is_boolean()) return err = "expected true or false", false;
        out = j.get<bool>();
        return true;
    }
    static nlohmann::json write(const bool& v) { return v; }
};

// Largest magnitude of a number in a scene or template field: far beyond any level, small enough that positions,
// speeds and sizes built from it stay finite.
constexpr double kMaxFieldMagnitude = 1e6;

// Checks a JSON number against kMaxFieldMagnitude (false + error text when it is not finite or too large).
bool checkFieldNumber(const nlohmann::json& j, std::string& err);
// Checks that a JSON integer fits in [min, max] (false + error text when not).
bool checkIntegerRange(const nlohmann::json& j, long long min, unsigned long long max, std::string& err);

// The limits of T are widened to 64 bits for the check, so nothing is cut off before it is
// compared. For uint8_t, 255 passes, 256 fails against the maximum and -1 fails against the
// minimum of 0. A number written as 3.0 is a JSON float and is refused.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool read(const nlohmann::json& j, T& out, LoadContext&, std::string& err) {
        if (!j.is_number_integer()) return err = "expected an integer", false;
        if (!checkIntegerRange(j, static_cast<long long>(std::numeric_limits<T>::min()),
                               static_cast<unsigned long long>(std::numeric_limits<T>::max()), err)) {
            return false;
        }
        out = j.get<T>();
        return true;
    }
    static nlohmann::json write(const T& v) { return v; }
};

// The value is checked against the range of int, not against the enumerators, so a number the enum
// does not name is still accepted.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static bool read(const nlohmann::json& j, T& out, LoadContext&, std::string& err) {
        if (!j.is_number_integer()) return err = "expected an integer (enum value)", false;
        if (!checkIntegerRange(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), err)) return false;
        out = static_cast<T>(j.get<int>());
        return true;
    }
    static nlohmann::json write(const T& v) { return static_cast<int>(v); }
};

// Integers are accepted too: 3 reads as 3.0. The magnitude is checked on the double, before it is
// narrowed to T.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool read(const nlohmann::json& j, T& out, LoadContext&, std::string& err) {
        if (!j.is_number()) return err = "expected a number", false;
        if (!checkFieldNumber(j, err)) return false;
        out = static_cast<T>(j.get<double>());
        return true;
    }
    static nlohmann::json write(const T& v) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static bool read(const nlohmann::json& j, std::string& out, LoadContext&, std::string& err) {
        if (!j.is_string()) return err = "expected a string", false;
        out = j.get<std::string>();
        return true;
    }
    static nlohmann::json write(const std::string& v) { return v; }
};

// Reads a list of exactly n numbers into n consecutive floats starting at out. The vector codecs
// pass the address of their x member, relying on glm storing the components side by side.
bool readFloats(const nlohmann::json& j, float* out, int n, std::string& err);

template <>
struct FieldCodec<glm::vec2> {
    static bool read(const nlohmann::json& j, glm::vec2& out, LoadContext&, std::string& err) {
        return readFloats(j, &out.x, 2, err);
    }
    static nlohmann::json write(const glm::vec2& v) { return {v.x, v.y}; }
};
template <>
struct FieldCodec<glm::vec3> {
    static bool read(const nlohmann::json& j, glm::vec3& out, LoadContext&, std::string& err) {
        return readFloats(j, &out.x, 3, err);
    }
    static nlohmann::json write(const glm::vec3& v) { return {v.x, v.y, v.z}; }
};
// Colours are [r, g, b, a] in 0..1 (a may be left out: 1).
template <>
struct FieldCodec<glm::vec4> {
    static bool read(const nlohmann::json& j, glm::vec4& out, LoadContext&, std::string& err) {
        // The missing fourth value must be set here, as readFloats only writes three: [1, 0, 0]
        // gives (1, 0, 0, 1).
        if (j.is_array() && j.size() == 3) {
            out.w = 1.0f;
            return readFloats(j, &out.x, 3, err);
        }
        return readFloats(j, &out.x, 4, err);
    }
    static nlohmann::json write(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }
};
// Rotations are Euler angles in degrees [x, y, z].
template <>
struct FieldCodec<glm::quat> {
    static bool read(const nlohmann::json& j, glm::quat& out, LoadContext& ctx, std::string& err);
    static nlohmann::json write(const glm::quat& v);
};

template <>
struct FieldCodec<TemplateRef> {
    static bool read(const nlohmann::json& j, TemplateRef& out, LoadContext& ctx, std::string& err);
    // An empty path is written as null, which read turns back into an empty reference.
    static nlohmann::json write(const TemplateRef& v) { return v.path.empty() ? nlohmann::json() : nlohmann::json(v.path); }
};

// First component of the entity that the predicate accepts, or null. The predicate keeps the
// wanted type in the caller's template, so this can be an ordinary function.
Component* findComponentForRef(Entity* e, const std::function<bool(Component*)>& match);

// References to entities or components of the same file, by the target entity's "id".
template <class T>
struct FieldCodec<Ref<T>> {
    // True means the id was queued, not that it was found. A dangling id or a missing component is
    // reported through ctx.error when the fixup runs.
    static bool read(const nlohmann::json& j, Ref<T>& out, LoadContext& ctx, std::string& err) {
        if (j.is_null()) {
            out = nullptr;
            return true;
        }
        if (!j.is_string()) return err = "expected the id of an entity of this file", false;
        std::string id = j.get<std::string>();
        // Copied, because the context will have moved on to other fields by the time the fixup
        // runs and its error must name this one.
        std::string entityName = ctx.entityName, fieldName = ctx.fieldName;
        // The fixup writes through this address, so the field must not move before it has run.
        Ref<T>* target = &out;
        LoadContext* c = &ctx;
        ctx.fixups.push_back([target, id, c, entityName, fieldName] {
            Entity* e = c->lookup(id);
            // The names current at the time of the call are put back afterwards, so the caller's
            // own messages stay correct.
            std::string saveE = c->entityName, saveF = c->fieldName;
            c->entityName = entityName;
            c->fieldName = fieldName;
            if (!e) {
                c->error("dangling reference to '" + id + "'");
            } else if constexpr (std::is_same_v<T, Entity>) {
                *target = e;
            } else {
                Component* found = findComponentForRef(e, [](Component* k) { return dynamic_cast<T*>(k) != nullptr; });
                if (!found) {
                    c->error("entity '" + id + "' has no component of the referenced type");
                } else {
                    *target = dynamic_cast<T*>(found);
                }
            }
            c->entityName = saveE;
            c->fieldName = saveF;
        });
        return true;
    }
    static nlohmann::json write(const Ref<T>&) { return nullptr; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool read(const nlohmann::json& j, std::vector<T>& out, LoadContext& ctx, std::string& err) {
        if (!j.is_array()) return err = "expected a list", false;
        out.clear();
        // Sized once, before any element is read: a list of references hands out element addresses
        // to fixups, and growing it step by step would leave them dangling.
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            if (!FieldCodec<T>::read(j[i], out[i], ctx, err)) {
                // Nested lists build up a path. In a list of integer lists, [[1], [2, "x"]] gives
                // "element 1: element 1: expected an integer".
                err = "element " + std::to_string(i) + ": " + err;
                return false;
            }
        }
        return true;
    }
    static nlohmann::json write(const std::vector<T>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& x : v) a.push_back(FieldCodec<T>::write(x));
        return a;
    }
};

// Field types whose codec sets the whole value from the JSON alone: no world, file or ids, and
// nothing of what the field held before. A template's spawns can all take one decoded value.
template <class T, class = void>
struct PlainField : std::bool_constant<std::is_arithmetic_v<T> || std::is_enum_v<T>> {};
// Strings and the glm types are not arithmetic, so they need their own entries. TemplateRef and
// Ref stay out, since reading them consults the world or the file's ids.
template <>
struct PlainField<std::string> : std::true_type {};
template <>
struct PlainField<glm::vec2> : std::true_type {};
template <>
struct PlainField<glm::vec3> : std::true_type {};
template <>
struct PlainField<glm::vec4> : std::true_type {};
template <>
struct PlainField<glm::quat> : std::true_type {};
// A list is as plain as its elements: a list of floats qualifies, a list of entity references does
// not.
template <class T>
struct PlainField<std::vector<T>> : PlainField<T> {};

}  // namespace eng
