#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/WorldSystem.h"

namespace eng {

class Entity;
class Transform;
class World;
struct FieldBinding;
struct LoadContext;
struct TypeInfo;

// The keys of a plain entity's description (one that is not a template instance, "template").
inline constexpr const char* kPlainEntityKeys[] = {"id",       "name",     "tag",   "active",
                                                   "position", "rotation", "scale", "dontDestroyOnLoad",
                                                   "components", "children"};

// A template's entity tree read once: every key looked up, every component type and field
// binding found, every transform value parsed. Spawning from it creates the same entities, in
// the same order, with the same values, ids and errors as building from the JSON does. Plain
// field values (numbers, texts, vectors) are read once; the others still go through their
// bindings at every spawn (references need the spawn's own ids, assets the spawn's world).
// Only trees the JSON builder would build without a word are planned: anything it would report,
// and template instances inside, stay with the JSON builder.
class TemplatePlan {
public:
    // A plan for `entity`, or none (see above).
    static std::optional<TemplatePlan> prepare(const nlohmann::json& entity);
    // Builds the tree under `parent`, adding each entity to `created` in pre-order.
    Entity* build(World& world, LoadContext& ctx, Transform* parent, std::vector<Entity*>& created) const;

private:
    struct Field {
        const FieldBinding* binding;
        const nlohmann::json* value;
        std::string name;  // "Type.field", as errors name it
        std::shared_ptr<const void> decoded;  // a plain field's value, read once; else null
    };
    struct Part {
        const TypeInfo* info;
        std::vector<Field> fields;  // in the order the JSON lists them
        std::optional<bool> enabled;
    };
    struct Node {
        std::string name;  // as the entity is created ("Entity" when none is given)
        std::optional<std::string> tag;
        std::optional<bool> active;
        bool keepOnLoad = false;
        std::optional<glm::vec3> position;
        std::optional<glm::vec3> rotation;  // Euler degrees
        std::optional<glm::vec3> scale;
        std::optional<std::string> id;
        std::vector<Part> parts;
        std::vector<Node> children;
    };
    static bool prepareNode(const nlohmann::json& desc, int depth, Node& out);
    static Entity* buildNode(const Node& node, World& world, LoadContext& ctx, Transform* parent,
                             std::vector<Entity*>& created);

    Node root_;
};

// The plans of the templates one world spawns, by document: a world's assets keep every
// document they parsed for as long as the world lives, so an address always names one tree.
class TemplatePlans : public WorldSystem {
public:
    int order() const override { return 1000; }  // has no per-frame work
    // The plan of `entity` (prepared at the first request), or null when it has none.
    const TemplatePlan* planFor(const nlohmann::json& entity);

private:
    std::map<const nlohmann::json*, std::optional<TemplatePlan>> plans_;
};

}  // namespace eng
