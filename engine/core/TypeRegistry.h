#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

namespace eng {

// Per-frame callbacks a component class may override.
enum Phase : uint8_t { kPhaseStart = 1, kPhaseFixedUpdate = 2, kPhaseUpdate = 4, kPhaseLateUpdate = 8 };
constexpr uint8_t kAllPhases = kPhaseStart | kPhaseFixedUpdate | kPhaseUpdate | kPhaseLateUpdate;

// The callbacks T overrides, found at compile time: &T::Update names Component::Update unless T
// or a base between them declares its own.
template <class T>
constexpr uint8_t phasesOf() {
    uint8_t p = 0;
    if (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) p |= kPhaseStart;
    if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) p |= kPhaseFixedUpdate;
    if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) p |= kPhaseUpdate;
    if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) p |= kPhaseLateUpdate;
    return p;
}

// How one field of a component reads from and writes to scene JSON.
struct FieldBinding {
    std::string name;
    std::function<bool(Component&, const nlohmann::json&, LoadContext&, std::string& error)> read;
    std::function<nlohmann::json(const Component&)> write;
    // Plain fields only (see PlainField), for templates: the value read once (null when the JSON
    // does not read, so that each spawn reports it), and that value given to a component.
    std::function<std::shared_ptr<const void>(const nlohmann::json&)> decode;
    std::function<void(Component&, const void*)> assign;
};

// Everything the engine knows about a component class: its name, how to make one, its fields
// (bound by name) and its operations (callable by name from delayed calls and buttons).
struct TypeInfo {
    std::string name;
    // Which per-frame callbacks the class overrides; the World only visits those (see Phase).
    uint8_t phases = kAllPhases;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldBinding> fields;
    std::map<std::string, std::function<void(Component&)>> operations;
    const FieldBinding* field(const std::string& fieldName) const;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // Binds a public member to a JSON field; its member initialiser is the default.
    template <class V>
    TypeBuilder& field(const std::string& name, V T::*member) {
        FieldBinding b;
        b.name = name;
        b.read = [member](Component& c, const nlohmann::json& j, LoadContext& ctx, std::string& err) {
            return FieldCodec<V>::read(j, static_cast<T&>(c).*member, ctx, err);
        };
        b.write = [member](const Component& c) {
            return FieldCodec<V>::write(static_cast<const T&>(c).*member);
        };
        if constexpr (PlainField<V>::value) {
            b.decode = [](const nlohmann::json& j) -> std::shared_ptr<const void> {
                auto value = std::make_shared<V>();
                LoadContext none;
                std::string err;
                if (!FieldCodec<V>::read(j, *value, none, err)) return nullptr;
                return value;
            };
            b.assign = [member](Component& c, const void* value) {
                static_cast<T&>(c).*member = *static_cast<const V*>(value);
            };
        }
        info_.fields.push_back(std::move(b));
        return *this;
    }
    // Makes a member function callable by name (delayed calls, buttons).
    TypeBuilder& op(const std::string& name, void (T::*fn)()) {
        info_.operations[name] = [fn](Component& c) { (static_cast<T&>(c).*fn)(); };
        return *this;
    }

private:
    TypeInfo& info_;
};

// The table of every registered component class.
class TypeRegistry {
public:
    static TypeRegistry& instance();

    template <class T>
    bool add(const std::string& name) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = typeid(T);
        info->phases = phasesOf<T>();
        // A component made here knows its type at once: attaching it then needs no look-up by typeid.
        info->create = [type = info.get()] {
            std::unique_ptr<Component> c(new T());
            c->type_ = type;
            return c;
        };
        TypeBuilder<T> builder(*info);
        T::Describe(builder);
        byType_[info->type] = info.get();
        lookUp_[name] = info.get();
        byName_[name] = std::move(info);
        return true;
    }
    const TypeInfo* find(const std::string& name) const;
    const TypeInfo* find(std::type_index type) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, std::unique_ptr<TypeInfo>> byName_;  // in name order
    // Hashed look-ups: every spawned entity asks for each of its components' types.
    std::unordered_map<std::string, const TypeInfo*> lookUp_;
    std::unordered_map<std::type_index, const TypeInfo*> byType_;
};

}  // namespace eng

// Registers a component class under its own name. Put it in the class's .cpp file; the class
// needs `static void Describe(eng::TypeBuilder<T>&)` listing its fields and operations.
#define ENG_REGISTER_COMPONENT(T) \
    static const bool eng_registered_##T = ::eng::TypeRegistry::instance().add<T>(#T)
