#include "game/flow/LevelTemplateLoader.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/store/JsonMapping.h"

namespace {

bool readSmallFile(const std::string& file, std::string& text, std::string& why) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return why = "cannot open the file", false;
    const std::streamoff size = in.tellg();
    if (size < 0) return why = "cannot read the file", false;
    if (size > LevelTemplateLoader::kMaxFileBytes) return why = "the file is larger than 32 MB", false;
    in.seekg(0);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in && !in.eof()) return why = "cannot read the file", false;
    text = bytes.str();
    return true;
}

eng::Entity* spawnFile(eng::World& world, const std::string& file) {
    std::string text, why;
    nlohmann::json doc;
    if (!readSmallFile(file, text, why) || !eng::ParseJson(text, doc, &why)) {
        eng::log("level template file " + file + " cannot be used: " + why);
        return nullptr;
    }
    const nlohmann::json& entity = doc.is_object() && doc.contains("entity") ? doc["entity"] : doc;
    if (!entity.is_object()) {
        eng::log("level template file " + file + " cannot be used: it holds no entity object");
        return nullptr;
    }
    std::vector<std::string> errors;
    eng::Entity* spawned = eng::SceneLoader::build(world, file, entity, nullptr, errors);
    for (const std::string& error : errors) eng::log(error);
    return spawned;
}

}  // namespace

eng::Entity* LevelTemplateLoader::spawnAsset(eng::World& world, const std::string& assetPath) {
    return world.instantiate(eng::TemplateRef{assetPath});
}

eng::Entity* LevelTemplateLoader::spawnAssetOrFile(eng::World& world, const std::string& pathOrFile) {
    if (world.assets().exists(pathOrFile)) return spawnAsset(world, pathOrFile);
    return spawnFile(world, pathOrFile);
}
