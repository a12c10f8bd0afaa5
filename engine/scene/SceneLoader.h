#pragma once
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

namespace eng {

class World;
class Entity;
class Transform;

// Turns scene and template JSON into entities.
//
// A scene file: {"entities": [ENTITY, ...]}. A template file: one ENTITY object.
// ENTITY: {"id": "local id for references", "name": "...", "tag": "...", "active": true,
//          "position": [x,y,z], "rotation": [x,y,z] (Euler degrees), "scale": [x,y,z],
//          "dontDestroyOnLoad": false,
//          "components": [{"type": "ClassName", "enabled": true, "<field>": value, ...}],
//          "children": [ENTITY, ...]}
// or a template instance: {"template": "Templates/Gate", "id": ..., "name": ..., "position": ...,
//          "components": [{"type": "ClassName", "<field>": override, ...}]} where each component
//          entry overrides fields of the template's first component of that type.
// Entity and component references are the target's "id" within the same file.
// Unknown types, unknown fields, wrong value types and dangling references are errors naming
// the file, the entity and the field; each is logged and that value keeps its default.
class SceneLoader {
public:
    // Replaces nothing: adds the scene's entities to the world and wakes them.
    static std::vector<std::string> loadScene(World& world, const std::string& file, const nlohmann::json& doc);
    // Reads a scene file from anywhere (size-capped, depth-checked) and loads it; false with `error` when it
    // cannot be read or is not JSON. Problems inside the scene are logged as by loadScene.
    static bool loadSceneFile(World& world, const std::string& file, std::string& error);
    // Spawns a template by asset path; position/rotation (world) and parent are optional.
    static Entity* instantiate(World& world, const std::string& path, const glm::vec3* position,
                               const glm::quat* rotation, Transform* parent);
    // Builds one entity tree from JSON, for tests and tools; errors are returned, not only logged.
    static Entity* build(World& world, const std::string& file, const nlohmann::json& entity, Transform* parent,
                         std::vector<std::string>& errors);
};

}  // namespace eng
