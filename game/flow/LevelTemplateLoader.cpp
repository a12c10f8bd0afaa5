/*
 * Spawns a level from the packaged content or from a loose JSON file. The assets are asked first,
 * so a packaged path wins over a file of the same name. A loose file passes a size-limited read,
 * JSON parsing and a check of its shape before the scene loader builds it; failing one of these
 * logs the reason and gives null.
 */
#include "game/flow/LevelTemplateLoader.h"

#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/store/FileRead.h"
#include "engine/store/JsonMapping.h"

namespace {

bool readSmallFile(const std::string& file, std::string& text, std::string& why) {
    eng::FileRead read = eng::FileRead::of(file, LevelTemplateLoader::kMaxFileBytes);
    // The comma operator stores the reason and then yields false, so the caller has text to log.
    if (read.status == eng::FileRead::Status::Missing) return why = "cannot open the file", false;
    if (!read.ok()) return why = "the file " + read.problem, false;
    text = std::move(read.text);
    return true;
}

eng::Entity* spawnFile(eng::World& world, const std::string& file) {
    std::string text, why;
    nlohmann::json doc;
    if (!readSmallFile(file, text, why) || !eng::parseJson(text, doc, &why)) {
        eng::log("level template file " + file + " cannot be used: " + why);
        return nullptr;
    }
    // Both forms are accepted: an object that wraps the template under "entity", or the entity
    // object itself.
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
