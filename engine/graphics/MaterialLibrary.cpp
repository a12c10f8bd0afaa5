#include "engine/graphics/MaterialLibrary.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {

std::string MaterialLibrary::assetPathFor(const std::string& pathOrName) {
    if (pathOrName.find('/') != std::string::npos) return pathOrName;
    return "Materials/" + pathOrName;
}

MaterialPtr MaterialLibrary::get(const std::string& pathOrName) {
    std::string path = assetPathFor(pathOrName);
    auto hit = loaded_.find(path);
    return hit != loaded_.end() ? hit->second.shared : load(path);
}

MaterialPtr MaterialLibrary::find(const std::string& pathOrName) {
    std::string path = assetPathFor(pathOrName);
    auto hit = loaded_.find(path);
    if (hit != loaded_.end()) return hit->second.shared;
    return world().assets().exists(path) ? load(path) : nullptr;
}

MaterialPtr MaterialLibrary::load(const std::string& path) {
    std::string name = path.substr(path.rfind('/') + 1);
    std::string why;
    const nlohmann::json* doc = world().assets().json(path, &why);
    MaterialPtr m;
    if (!doc) {
        log("material '" + path + "' cannot be loaded: " + why + "; drawing it magenta");
        m = std::make_shared<Material>(name, "missing");
        m->setColor(glm::vec4(1.0f, 0.0f, 1.0f, 1.0f));
    } else {
        std::vector<std::string> errors;
        m = Material::fromJson(*doc, name, errors);
        for (const auto& e : errors) log(world().assets().fileFor(path) + ": " + e);
    }
    m->setAssetPath(path);
    // pristine is a separate copy by value, so later edits to the shared instance don't reach it.
    Entry entry{m, *m};
    loaded_.emplace(path, std::move(entry));
    return m;
}

MaterialPtr MaterialLibrary::defaultMaterial() {
    if (!default_) default_ = std::make_shared<Material>("Default", "standard");
    return default_;
}

void MaterialLibrary::sceneUnloaded() {
    // Values are copied into the existing instances, so renderers that outlive the scene keep
    // their pointers, and the raised version shows them the change.
    for (auto& [path, entry] : loaded_) entry.shared->copyPropertiesFrom(entry.pristine);
    if (default_) default_->copyPropertiesFrom(Material("Default", "standard"));
}

}  // namespace eng
