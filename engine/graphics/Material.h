#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/LoadContext.h"

namespace eng {

// How a surface looks: a shader kind for the renderer plus named colour and float properties
// ("_Color" is the main colour, "_Outline" the outline width of the toon kind). Held by
// shared_ptr: every renderer naming the same asset draws with one instance, so changing it
// recolours all of them; Renderer::material() makes a renderer its own copy.
//
// Asset (content/Materials/<Name>.json):
//   {"shader": "toon", "colors": {"_Color": [1, 0.2, 0.2, 1], "_OutlineColor": [0, 0, 0]},
//    "floats": {"_Outline": 0}}
// "shader" defaults to "standard"; colours are [r, g, b] or [r, g, b, a] in 0..1. Every material
// has "_Color" (white unless given).
class Material {
public:
    static constexpr const char* kMainColor = "_Color";

    explicit Material(std::string name = "Material", std::string shader = "standard");

    // Reads the asset format above; problems go to `errors` and leave that entry out.
    static std::shared_ptr<Material> fromJson(const nlohmann::json& doc, const std::string& name,
                                              std::vector<std::string>& errors);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& shader() const { return shader_; }
    void setShader(std::string shader);
    // The asset path this material (or the material it was copied from) came from; "" if made by code.
    const std::string& assetPath() const { return assetPath_; }
    void setAssetPath(std::string path) { assetPath_ = std::move(path); }

    // Main colour ("_Color").
    glm::vec4 color() const { return getColor(kMainColor); }
    void setColor(const glm::vec4& c) { setColor(kMainColor, c); }

    // Missing properties read as transparent black / 0 and log once per material and name.
    glm::vec4 getColor(const std::string& property) const;
    void setColor(const std::string& property, const glm::vec4& c);
    float getFloat(const std::string& property) const;
    void setFloat(const std::string& property, float v);
    bool hasColor(const std::string& property) const { return colors_.count(property) != 0; }
    bool hasFloat(const std::string& property) const { return floats_.count(property) != 0; }
    const std::map<std::string, glm::vec4>& colors() const { return colors_; }
    const std::map<std::string, float>& floats() const { return floats_; }

    // Takes shader and properties from another material (name and path stay).
    void copyPropertiesFrom(const Material& other);
    // An independent copy named "<name> (Instance)".
    std::shared_ptr<Material> clone() const;

    // Grows on every change, so a renderer can re-upload only what changed.
    uint64_t version() const { return version_; }

private:
    void warnMissing(const std::string& property) const;

    std::string name_;
    std::string shader_;
    std::string assetPath_;
    std::map<std::string, glm::vec4> colors_;
    std::map<std::string, float> floats_;
    uint64_t version_ = 1;
    mutable std::set<std::string> warned_;
};

using MaterialPtr = std::shared_ptr<Material>;

// Component fields of type MaterialPtr read an asset path ("Materials/Crowd") from scene JSON
// and get the world's shared instance from MaterialLibrary; null clears the field.
template <>
struct FieldCodec<MaterialPtr> {
    static bool read(const nlohmann::json& j, MaterialPtr& out, LoadContext& ctx, std::string& err);
    static nlohmann::json write(const MaterialPtr& v);
};

}  // namespace eng
