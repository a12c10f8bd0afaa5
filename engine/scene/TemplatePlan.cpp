/*
 * Reads a template's JSON tree once into a tree of nodes, then spawns entities from those nodes as
 * often as asked. TemplatePlans::planFor runs the reading at the first request for a document and
 * keeps the outcome; build then walks the nodes without looking up keys or types again. The fields
 * of a plan point into the JSON document they came from, so that document must stay alive and
 * unchanged for as long as the plan is used.
 */
#include "engine/scene/TemplatePlan.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/LoadContext.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace eng {
namespace {

using nlohmann::json;

// The JSON builder's limit on nesting, counted the same way.
constexpr int kMaxDepth = 64;

// The three readers share one contract: a missing key succeeds and leaves `out` empty, and only a
// value of the wrong kind fails. That lets buildNode leave a setting untouched when the template
// does not give it.
bool readVector(const json& desc, const char* key, std::optional<glm::vec3>& out) {
    const auto found = desc.find(key);
    if (found == desc.end()) return true;
    std::string err;
    glm::vec3 v;
    // The text in `err` is dropped, since a failure here only means that there is no plan. The
    // three floats are written through the address of x, which relies on x, y and z lying next to
    // each other.
    if (!readFloats(*found, &v.x, 3, err)) return false;
    out = v;
    return true;
}

bool readString(const json& desc, const char* key, std::optional<std::string>& out) {
    const auto found = desc.find(key);
    if (found == desc.end()) return true;
    if (!found->is_string()) return false;
    out = found->get<std::string>();
    return true;
}

bool readBool(const json& desc, const char* key, std::optional<bool>& out) {
    const auto found = desc.find(key);
    if (found == desc.end()) return true;
    if (!found->is_boolean()) return false;
    out = found->get<bool>();
    return true;
}

}  // namespace

std::optional<TemplatePlan> TemplatePlan::prepare(const json& entity) {
    TemplatePlan plan;
    // The root counts as depth 1, so 64 nested levels are accepted and a 65th is refused.
    if (!prepareNode(entity, 1, plan.root_)) return std::nullopt;
    return plan;
}

// Fills `out` from one entity and recurses into its children. On false `out` may be half filled;
// the failure travels up through every level and prepare drops the whole tree.
bool TemplatePlan::prepareNode(const json& desc, int depth, Node& out) {
    if (!desc.is_object() || depth > kMaxDepth) return false;
    for (auto it = desc.begin(); it != desc.end(); ++it) {
        bool ok = false;
        for (const char* k : kPlainEntityKeys) ok = ok || it.key() == k;
        if (!ok) return false;  // unknown, or a template instance
    }
    std::optional<std::string> name;
    std::optional<bool> keep;
    if (!readString(desc, "name", name) || !readString(desc, "tag", out.tag) || !readBool(desc, "active", out.active) ||
        !readBool(desc, "dontDestroyOnLoad", keep) || !readVector(desc, "position", out.position) ||
        !readVector(desc, "rotation", out.rotation) || !readVector(desc, "scale", out.scale) ||
        !readString(desc, "id", out.id)) {
        return false;
    }
    // Only a missing name becomes "Entity"; a name given as an empty string stays empty.
    out.name = name ? *name : std::string("Entity");
    out.keepOnLoad = keep.value_or(false);
    if (const auto components = desc.find("components"); components != desc.end()) {
        if (!components->is_array()) return false;
        for (const json& cs : *components) {
            if (!cs.is_object()) return false;
            const auto type = cs.find("type");
            if (type == cs.end() || !type->is_string()) return false;
            Part part;
            part.info = TypeRegistry::instance().find(type->get_ref<const std::string&>());
            if (!part.info || !readBool(cs, "enabled", part.enabled)) return false;
            for (auto it = cs.begin(); it != cs.end(); ++it) {
                if (it.key() == "type" || it.key() == "enabled") continue;
                const FieldBinding* binding = part.info->field(it.key());
                if (!binding) return false;
                // A null result, whether the binding has no decode or decode returned nothing,
                // leaves the field to be read at every spawn, where a problem can be reported
                // through the context.
                std::shared_ptr<const void> decoded = binding->decode ? binding->decode(it.value()) : nullptr;
                // The address of the value inside the document is stored, not a copy of it.
                part.fields.push_back({binding, &it.value(), part.info->name + "." + it.key(), std::move(decoded)});
            }
            out.parts.push_back(std::move(part));
        }
    }
    if (const auto children = desc.find("children"); children != desc.end()) {
        if (!children->is_array()) return false;
        out.children.reserve(children->size());
        for (const json& child : *children) {
            // The child is filled in place. The recursion grows only the child's own list, so the
            // reference from back() stays valid throughout.
            out.children.emplace_back();
            if (!prepareNode(child, depth + 1, out.children.back())) return false;
        }
    }
    return true;
}

Entity* TemplatePlan::build(World& world, LoadContext& ctx, Transform* parent, std::vector<Entity*>& created) const {
    return buildNode(root_, world, ctx, parent, created);
}

// The JSON builder's steps for a plain entity, in its order.
Entity* TemplatePlan::buildNode(const Node& node, World& world, LoadContext& ctx, Transform* parent,
                                std::vector<Entity*>& created) {
    // Put back before returning, so that after a child is built the caller's context carries the
    // caller's own entity name again.
    std::string savedName = ctx.entityName;
    Entity* e = world.createEntity(node.name, parent);
    created.push_back(e);
    ctx.entityName = e->name();
    if (node.tag) e->setTag(*node.tag);
    if (node.active) e->setActive(*node.active);  // no component is awake yet
    if (node.keepOnLoad) e->dontDestroyOnLoad();
    if (node.position) e->transform().setLocalPosition(*node.position);
    if (node.rotation) e->transform().setLocalEulerAngles(*node.rotation);
    if (node.scale) e->transform().setLocalScale(*node.scale);
    // Registered before the components are read, so a field of this entity can already find the
    // entity's own id.
    if (node.id) ctx.localIds[*node.id] = e;
    for (const Part& part : node.parts) {
        auto c = part.info->create();
        // Taken before the move, because `c` gives the component away and the fields are set
        // through this pointer afterwards.
        Component* raw = c.get();
        e->attach(std::move(c), false);
        for (const Field& f : part.fields) {
            if (f.decoded) {
                f.binding->assign(*raw, f.decoded.get());
                continue;
            }
            ctx.fieldName = f.name;
            std::string err;
            // A failed read is reported and the loop goes on, so one bad field does not stop the
            // fields after it.
            if (!f.binding->read(*raw, *f.value, ctx, err)) ctx.error(err);
        }
        // Without this, an error raised later would still carry the name of the last field read.
        ctx.fieldName.clear();
        if (part.enabled) raw->setEnabled(*part.enabled);
    }
    for (const Node& child : node.children) buildNode(child, world, ctx, &e->transform(), created);
    ctx.entityName = savedName;
    return e;
}

// A refusal is stored as an empty optional, so a document without a plan is not prepared again at
// each spawn. The returned pointer stays valid while further plans are added, since std::map does
// not move its elements.
const TemplatePlan* TemplatePlans::planFor(const json& entity) {
    auto found = plans_.find(&entity);
    if (found == plans_.end()) found = plans_.emplace(&entity, TemplatePlan::prepare(entity)).first;
    return found->second ? &*found->second : nullptr;
}

}  // namespace eng
