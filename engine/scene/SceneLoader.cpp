#include "engine/scene/SceneLoader.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/scene/TemplatePlan.h"
#include "engine/store/FileRead.h"
#include "engine/store/JsonMapping.h"

namespace eng {
namespace {

using nlohmann::json;

// The member `key` of a JSON object, or null: one look-up where contains() and [] make two
// (a crowd spawning hundreds of members reads every template key once per member).
const json* member(const json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() ? &*found : nullptr;
}

// The entity's "name" when it is a string (a name of another type is reported by readHeader).
std::string nameOf(const json& desc, const char* fallback) {
    const auto found = desc.find("name");
    return found != desc.end() && found->is_string() ? found->get<std::string>() : std::string(fallback);
}

struct Builder {
    World& world;
    LoadContext& ctx;
    std::vector<Entity*>& created;  // pre-order, for waking up afterwards
    int depth = 0;

    void readTransform(const json& desc, Entity& e) {
        std::string err;
        glm::vec3 v;
        if (const json* j = member(desc, "position")) {
            ctx.fieldName = "position";
            if (readFloats(*j, &v.x, 3, err)) e.transform().setLocalPosition(v);
            else ctx.error(err);
        }
        if (const json* j = member(desc, "rotation")) {
            ctx.fieldName = "rotation";
            if (readFloats(*j, &v.x, 3, err)) e.transform().setLocalEulerAngles(v);
            else ctx.error(err);
        }
        if (const json* j = member(desc, "scale")) {
            ctx.fieldName = "scale";
            if (readFloats(*j, &v.x, 3, err)) e.transform().setLocalScale(v);
            else ctx.error(err);
        }
        ctx.fieldName.clear();
    }

    void readHeader(const json& desc, Entity& e) {
        if (const json* name = member(desc, "name")) {
            if (name->is_string()) e.setName(name->get<std::string>());
            else ctx.fieldName = "name", ctx.error("expected a string"), ctx.fieldName.clear();
        }
        ctx.entityName = e.name();
        if (const json* tag = member(desc, "tag")) {
            if (tag->is_string()) e.setTag(tag->get<std::string>());
            else ctx.fieldName = "tag", ctx.error("expected a string"), ctx.fieldName.clear();
        }
        if (const json* active = member(desc, "active")) {
            if (active->is_boolean()) {
                // No component is awake yet, so no callbacks are due here.
                e.setActive(active->get<bool>());
            } else {
                ctx.fieldName = "active";
                ctx.error("expected true or false");
                ctx.fieldName.clear();
            }
        }
        if (const json* keep = member(desc, "dontDestroyOnLoad")) {
            if (!keep->is_boolean()) {
                ctx.fieldName = "dontDestroyOnLoad";
                ctx.error("expected true or false");
                ctx.fieldName.clear();
            } else if (keep->get<bool>()) {
                e.dontDestroyOnLoad();
            }
        }
        readTransform(desc, e);
        if (const json* id = member(desc, "id")) {
            if (id->is_string()) ctx.localIds[id->get<std::string>()] = &e;
            else ctx.fieldName = "id", ctx.error("expected a string"), ctx.fieldName.clear();
        }
    }

    void bindFields(Component& c, const TypeInfo& info, const json& desc) {
        for (auto it = desc.begin(); it != desc.end(); ++it) {
            if (it.key() == "type" || it.key() == "enabled") continue;
            ctx.fieldName = info.name + "." + it.key();
            const FieldBinding* f = info.field(it.key());
            if (!f) {
                ctx.error("unknown field");
                continue;
            }
            std::string err;
            if (!f->read(c, it.value(), ctx, err)) ctx.error(err);
        }
        ctx.fieldName.clear();
        if (const json* enabled = member(desc, "enabled")) {
            if (enabled->is_boolean()) {
                c.setEnabled(enabled->get<bool>());
            } else {
                ctx.fieldName = info.name + ".enabled";
                ctx.error("expected true or false");
                ctx.fieldName.clear();
            }
        }
    }

    // Each well-formed entry of desc's "components" with its registered type; malformed entries
    // and unknown types are errors, and the entry is skipped.
    template <class OnEntry>
    void forEachComponentEntry(const json& desc, OnEntry onEntry) {
        const json* components = member(desc, "components");
        if (!components) return;
        if (!components->is_array()) {
            ctx.fieldName = "components";
            ctx.error("expected a list");
            ctx.fieldName.clear();
            return;
        }
        for (const auto& cs : *components) {
            const json* typeName = cs.is_object() ? member(cs, "type") : nullptr;
            if (!typeName || !typeName->is_string()) {
                ctx.error("a component entry needs a \"type\"");
                continue;
            }
            const std::string& type = typeName->get_ref<const std::string&>();
            const TypeInfo* info = TypeRegistry::instance().find(type);
            if (!info) {
                ctx.error("unknown component type '" + type + "'");
                continue;
            }
            onEntry(cs, type, *info);
        }
    }

    void addComponents(const json& desc, Entity& e) {
        forEachComponentEntry(desc, [&](const json& cs, const std::string&, const TypeInfo& info) {
            auto c = info.create();
            Component* raw = c.get();
            e.attach(std::move(c), false);
            bindFields(*raw, info, cs);
        });
    }

    // A template instance's entries override fields of the template's component of that type.
    void overrideComponents(const json& desc, Entity& e) {
        forEachComponentEntry(desc, [&](const json& cs, const std::string& type, const TypeInfo& info) {
            Component* target = e.getComponentByTypeName(type);
            if (!target) {
                // Not in the template: add it.
                auto c = info.create();
                target = c.get();
                e.attach(std::move(c), false);
            }
            bindFields(*target, info, cs);
        });
    }

    Entity* build(const json& desc, Transform* parent) {
        if (!desc.is_object()) {
            ctx.error("an entity must be a JSON object");
            return nullptr;
        }
        if (++depth > 64) {
            ctx.error("templates nest too deeply (a template that contains itself?)");
            --depth;
            return nullptr;
        }
        std::string savedName = ctx.entityName;
        const bool fromTemplate = member(desc, "template") != nullptr;
        ctx.entityName = nameOf(desc, fromTemplate ? "" : "Entity");
        for (auto it = desc.begin(); it != desc.end(); ++it) {
            bool ok = false;
            for (const char* k : kPlainEntityKeys) ok = ok || it.key() == k;
            ok = ok || it.key() == "template";
            if (!ok) {
                ctx.fieldName = it.key();
                ctx.error("unknown entity field");
                ctx.fieldName.clear();
            }
        }
        Entity* e = nullptr;
        if (fromTemplate) {
            e = buildTemplateInstance(desc, parent);
        } else {
            e = world.createEntity(nameOf(desc, "Entity"), parent);
            created.push_back(e);
            readHeader(desc, *e);
            addComponents(desc, *e);
            buildChildren(desc, *e);
        }
        ctx.entityName = savedName;
        --depth;
        return e;
    }

    void buildChildren(const json& desc, Entity& e) {
        const json* children = member(desc, "children");
        if (!children) return;
        if (!children->is_array()) {
            ctx.fieldName = "children";
            ctx.error("expected a list");
            ctx.fieldName.clear();
            return;
        }
        for (const auto& ch : *children) build(ch, &e.transform());
    }

    Entity* buildTemplateInstance(const json& desc, Transform* parent) {
        if (!desc["template"].is_string()) {
            ctx.fieldName = "template";
            ctx.error("expected a template path");
            ctx.fieldName.clear();
            return nullptr;
        }
        std::string path = desc["template"].get<std::string>();
        std::string why;
        const json* doc = world.assets().json(path, &why);
        if (!doc) {
            ctx.fieldName = "template";
            ctx.error("missing template '" + path + "': " + why);
            ctx.fieldName.clear();
            return nullptr;
        }
        LoadContext inner;
        inner.file = world.assets().fileFor(path);
        inner.world = &world;
        Builder sub{world, inner, created, depth};
        Entity* e = sub.build(doc->contains("entity") ? (*doc)["entity"] : *doc, parent);
        for (auto& f : inner.fixups) f();
        for (auto& err : inner.errors) ctx.errors.push_back(err);
        if (!e) return nullptr;
        readHeader(desc, *e);
        overrideComponents(desc, *e);
        buildChildren(desc, *e);
        return e;
    }
};

void wake(std::vector<Entity*>& created) {
    // Entities may be destroyed by an Awake; re-resolve through handles.
    std::vector<EntityRef> refs(created.begin(), created.end());
    for (auto& r : refs) {
        Entity* e = r.get();
        if (!e) continue;
        for (size_t i = 0; i < e->components().size(); ++i) e->world().activateComponent(*e->components()[i]);
    }
}

void report(const std::vector<std::string>& errors) {
    for (const auto& e : errors) log(e);
}

}  // namespace

Entity* SceneLoader::build(World& world, const std::string& file, const nlohmann::json& entity, Transform* parent,
                           std::vector<std::string>& errors) {
    LoadContext ctx;
    ctx.file = file;
    ctx.world = &world;
    std::vector<Entity*> created;
    Builder b{world, ctx, created};
    Entity* e = b.build(entity, parent);
    for (auto& f : ctx.fixups) f();
    errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
    wake(created);
    return e;
}

std::vector<std::string> SceneLoader::loadScene(World& world, const std::string& path, const nlohmann::json& doc) {
    LoadContext ctx;
    ctx.file = world.assets().fileFor(path);
    ctx.world = &world;
    std::vector<Entity*> created;
    Builder b{world, ctx, created};
    if (!doc.is_object() || !doc.contains("entities") || !doc["entities"].is_array()) {
        ctx.error("a scene needs an \"entities\" list");
    } else {
        for (const auto& desc : doc["entities"]) b.build(desc, nullptr);
    }
    for (auto& f : ctx.fixups) f();
    report(ctx.errors);
    wake(created);
    return ctx.errors;
}

bool SceneLoader::loadSceneFile(World& world, const std::string& file, std::string& error) {
    const FileRead read = FileRead::of(file);
    if (!read.ok()) {
        error = "scene file " + read.describe(file);
        return false;
    }
    nlohmann::json doc;
    if (!parseJson(read.text, doc, &error)) {
        error = file + ": " + error;
        return false;
    }
    loadScene(world, file, doc);
    return true;
}

Entity* SceneLoader::instantiate(World& world, const std::string& path, const glm::vec3* position,
                                 const glm::quat* rotation, Transform* parent) {
    std::string why;
    const nlohmann::json* doc = world.assets().json(path, &why);
    if (!doc) {
        log("cannot spawn template '" + path + "': " + why);
        return nullptr;
    }
    LoadContext ctx;
    ctx.file = world.assets().fileFor(path);
    ctx.world = &world;
    std::vector<Entity*> created;
    const nlohmann::json& entity = doc->contains("entity") ? (*doc)["entity"] : *doc;
    // A template spawned again and again (a crowd's members) is read from its plan.
    Entity* e = nullptr;
    if (const TemplatePlan* plan = world.system<TemplatePlans>().planFor(entity)) {
        e = plan->build(world, ctx, parent, created);
    } else {
        Builder b{world, ctx, created};
        e = b.build(entity, parent);
    }
    for (auto& f : ctx.fixups) f();
    report(ctx.errors);
    if (e) {
        if (position) e->transform().setPosition(*position);
        if (rotation) e->transform().setRotation(*rotation);
    }
    wake(created);
    return e;
}

}  // namespace eng
