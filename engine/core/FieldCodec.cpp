/*
 * Holds the range checks for JSON numbers and the readers for number lists, rotations and template
 * paths. A reader that refuses a value returns false with a bare reason in err. LoadContext::error
 * is what turns a reason into a full message, putting the file, entity and field in front.
 */
#include "engine/core/FieldCodec.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace eng {

// Empty names are left out. With file "a.json", entity "Door" and field "speed" the result is
// "a.json: entity 'Door': field 'speed': " and then the reason.
void LoadContext::error(const std::string& what) {
    std::string msg = file;
    if (!entityName.empty()) msg += ": entity '" + entityName + "'";
    if (!fieldName.empty()) msg += ": field '" + fieldName + "'";
    msg += ": " + what;
    errors.push_back(msg);
}

Entity* LoadContext::lookup(const std::string& id) const {
    auto it = localIds.find(id);
    return it == localIds.end() ? nullptr : it->second;
}

bool LoadContext::templateExists(const std::string& path) const {
    return world && world->assets().exists(path);
}

// The caller must have checked that j is a number; get<double> throws on other types.
bool checkFieldNumber(const nlohmann::json& j, std::string& err) {
    const double v = j.get<double>();
    if (!std::isfinite(v)) return err = "numbers must be finite", false;
    if (std::fabs(v) > kMaxFieldMagnitude) {
        char limit[32];
        std::snprintf(limit, sizeof limit, "%g", kMaxFieldMagnitude);
        err = j.dump() + " is out of range (numbers must lie within -" + limit + " .. " + limit + ")";
        return false;
    }
    return true;
}

// Unsigned values are compared as unsigned, since one above the signed maximum would not survive a
// signed read. That branch does not look at min, so min must not be above zero. A negative value
// skips the comparison with max, because -1 cast to unsigned would become the largest value.
bool checkIntegerRange(const nlohmann::json& j, long long min, unsigned long long max, std::string& err) {
    const bool fits = j.is_number_unsigned() ? j.get<unsigned long long>() <= max
                                             : j.get<long long>() >= min &&
                                                   (j.get<long long>() < 0 ||
                                                    static_cast<unsigned long long>(j.get<long long>()) <= max);
    if (!fits) err = j.dump() + " is out of range for this field";
    return fits;
}

// The output must have room for n floats. Values are stored as they pass, so [1, "a", 3] fails
// with out[0] already set to 1.
bool readFloats(const nlohmann::json& j, float* out, int n, std::string& err) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) {
        err = "expected a list of " + std::to_string(n) + " numbers";
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            err = "expected a list of " + std::to_string(n) + " numbers";
            return false;
        }
        if (!checkFieldNumber(j[i], err)) return false;
        out[i] = static_cast<float>(j[i].get<double>());
    }
    return true;
}

bool FieldCodec<glm::quat>::read(const nlohmann::json& j, glm::quat& out, LoadContext&, std::string& err) {
    glm::vec3 e;
    if (!readFloats(j, &e.x, 3, err)) {
        err = "expected Euler angles in degrees [x, y, z]";
        return false;
    }
    // Reached only when all three angles were read, so a failed read leaves the old rotation.
    out = quatFromEuler(e);
    return true;
}

nlohmann::json FieldCodec<glm::quat>::write(const glm::quat& v) {
    glm::vec3 e = eulerFromQuat(v);
    return {e.x, e.y, e.z};
}

bool FieldCodec<TemplateRef>::read(const nlohmann::json& j, TemplateRef& out, LoadContext& ctx, std::string& err) {
    if (j.is_null()) {
        out = {};
        return true;
    }
    if (!j.is_string()) return err = "expected a template path", false;
    out.path = j.get<std::string>();
    // Without a world there is nothing to look the path up in, so it is accepted unchecked.
    if (ctx.world && !ctx.templateExists(out.path)) {
        err = "missing template '" + out.path + "'";
        return false;
    }
    return true;
}

// The first match in attachment order wins; null when none matches. The entity must not be null.
Component* findComponentForRef(Entity* e, const std::function<bool(Component*)>& match) {
    for (const auto& c : e->components()) {
        if (match(c.get())) return c.get();
    }
    return nullptr;
}

}  // namespace eng
