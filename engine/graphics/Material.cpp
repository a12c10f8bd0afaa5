/*
 * Holds a surface's shader name and named properties, fills them from JSON, and links material
 * fields in scenes to shared instances. setShader, setColor, setFloat and copyPropertiesFrom raise
 * version_, so a renderer that remembers the last number it saw can tell that something changed.
 * Scene fields travel as strings: the codec's read resolves one through the world's
 * MaterialLibrary, and write gives the asset path back.
 */
#include "engine/graphics/Material.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/graphics/MaterialLibrary.h"

namespace eng {

using nlohmann::json;

Material::Material(std::string name, std::string shader) : name_(std::move(name)), shader_(std::move(shader)) {
    // Seeded here so that color() finds a value even when the asset names no main colour.
    colors_[kMainColor] = glm::vec4(1.0f);
}

std::shared_ptr<Material> Material::fromJson(const json& doc, const std::string& name, std::vector<std::string>& errors) {
    auto m = std::make_shared<Material>(name);
    if (!doc.is_object()) {
        errors.push_back("a material must be a JSON object");
        // Still a usable white material with the default shader, so callers get no null even for a
        // bad document.
        return m;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        if (key == "shader") {
            if (v.is_string() && !v.get<std::string>().empty()) m->shader_ = v.get<std::string>();
            else errors.push_back("\"shader\" must be a non-empty string (standard used)");
        } else if (key == "colors" && v.is_object()) {
            for (auto c = v.begin(); c != v.end(); ++c) {
                glm::vec4 col;
                LoadContext none;
                std::string err;
                // Entries stand alone: one that fails is reported and dropped while the rest still
                // load.
                if (FieldCodec<glm::vec4>::read(c.value(), col, none, err)) m->colors_[c.key()] = col;
                else errors.push_back("colour '" + c.key() + "': " + err + " (left out)");
            }
        } else if (key == "floats" && v.is_object()) {
            for (auto f = v.begin(); f != v.end(); ++f) {
                // This preset text serves values that are not numbers, since the && then skips
                // checkFieldNumber.
                std::string err = "expected a number";
                if (f.value().is_number() && checkFieldNumber(f.value(), err))
                    m->floats_[f.key()] = static_cast<float>(f.value().get<double>());
                else errors.push_back("float '" + f.key() + "': " + err + " (left out)");
            }
        } else if (key == "colors" || key == "floats") {
            // Reached only when the value is not an object, as the branches above take the valid
            // case.
            errors.push_back("\"" + key + "\" must be an object of property names");
        } else {
            errors.push_back("unknown key '" + key + "' (ignored)");
        }
    }
    return m;
}

void Material::setShader(std::string shader) {
    shader_ = std::move(shader);
    ++version_;
}

void Material::warnMissing(const std::string& property) const {
    // insert succeeds only the first time, so a lookup repeated every frame logs one line. warned_
    // is mutable because the const getters end up here.
    if (warned_.insert(property).second) log("material '" + name_ + "' has no property '" + property + "'");
}

glm::vec4 Material::getColor(const std::string& property) const {
    auto it = colors_.find(property);
    if (it != colors_.end()) return it->second;
    warnMissing(property);
    return glm::vec4(0.0f);
}

void Material::setColor(const std::string& property, const glm::vec4& c) {
    colors_[property] = c;
    ++version_;
}

float Material::getFloat(const std::string& property) const {
    auto it = floats_.find(property);
    if (it != floats_.end()) return it->second;
    warnMissing(property);
    return 0.0f;
}

void Material::setFloat(const std::string& property, float v) {
    floats_[property] = v;
    ++version_;
}

void Material::copyPropertiesFrom(const Material& other) {
    shader_ = other.shader_;
    colors_ = other.colors_;
    floats_ = other.floats_;
    // Counts on from this material's own version instead of taking the other's: at 5, copying from
    // one at 1 gives 6. Taking over the 1 could match a number a renderer had already seen.
    ++version_;
}

std::shared_ptr<Material> Material::clone() const {
    auto copy = std::make_shared<Material>(name_ + " (Instance)", shader_);
    // The copy keeps the source's path, so a scene field holding it is written as that asset,
    // without the copy's own changes. Its version starts again at 1.
    copy->assetPath_ = assetPath_;
    copy->colors_ = colors_;
    copy->floats_ = floats_;
    return copy;
}

// ---------------------------------------------------------------- scene fields

bool FieldCodec<MaterialPtr>::read(const json& j, MaterialPtr& out, LoadContext& ctx, std::string& err) {
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    // The comma operator sets err and then returns false. Every failure leaves before out is
    // assigned, so the field keeps its earlier value.
    if (!j.is_string()) return err = "expected a material asset path", false;
    if (!ctx.world) return err = "materials can only be read into a world", false;
    MaterialLibrary& library = ctx.world->system<MaterialLibrary>();
    const std::string& path = j.get_ref<const std::string&>();
    MaterialPtr found = library.find(path);
    if (!found) return err = "missing material '" + MaterialLibrary::assetPathFor(path) + "'", false;
    out = std::move(found);
    return true;
}

json FieldCodec<MaterialPtr>::write(const MaterialPtr& v) {
    if (!v) return nullptr;
    // A material made by code has no path, so its name is written; read then looks for that name
    // under Materials/ unless it contains a slash.
    return v->assetPath().empty() ? json(v->name()) : json(v->assetPath());
}

}  // namespace eng
