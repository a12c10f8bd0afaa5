// The world's operations that turn content into entities (templates, scenes) live beside the
// loader, so that engine/core includes nothing of engine/scene.
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"

namespace eng {

Entity* World::instantiate(const TemplateRef& templ, const glm::vec3& position, const glm::quat& rotation,
                           Transform* parent) {
    return SceneLoader::instantiate(*this, templ.path, &position, &rotation, parent);
}

Entity* World::instantiate(const TemplateRef& templ, Transform* parent) {
    return SceneLoader::instantiate(*this, templ.path, nullptr, nullptr, parent);
}

bool World::loadSceneNow(const std::string& name) {
    std::string error;
    const nlohmann::json* doc = assets_->json("Scenes/" + name, &error);
    if (!doc) {
        log("scene '" + name + "' cannot be loaded: " + error + "; the current scene stays");
        return false;
    }
    unloadScene();
    sceneName_ = name;
    emitTrace("scene", {{"name", name}});
    SceneLoader::loadScene(*this, "Scenes/" + name, *doc);
    return true;
}

}  // namespace eng
