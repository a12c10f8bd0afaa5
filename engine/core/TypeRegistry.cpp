/*
 * Looks up component class descriptions by name or C++ type; the one table is built on first use,
 * so static initialisers in other files can register whatever order they run in.
 */
#include "engine/core/TypeRegistry.h"

namespace eng {

// Scans in binding order, so the first of two equal names wins.
const FieldBinding* TypeInfo::field(const std::string& fieldName) const {
    for (const auto& f : fields) {
        if (f.name == fieldName) return &f;
    }
    return nullptr;
}

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::find(const std::string& name) const {
    auto it = lookUp_.find(name);
    return it == lookUp_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, info] : byName_) out.push_back(name);
    return out;
}

}  // namespace eng
