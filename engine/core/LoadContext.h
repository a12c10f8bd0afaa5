#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/TemplateRef.h"

namespace eng {

class Entity;
class World;

// State shared while one scene or template file is turned into entities: local ids, the
// references to resolve once every entity exists, and the errors found.
struct LoadContext {
    std::string file;
    std::string entityName;
    std::string fieldName;
    World* world = nullptr;
    std::map<std::string, Entity*> localIds;
    std::vector<std::function<void()>> fixups;
    std::vector<std::string> errors;
    void error(const std::string& what);
    Entity* lookup(const std::string& id) const;
    bool templateExists(const std::string& path) const;
};

// FieldCodec<T>::read fills `out` from JSON (false + error text on a wrong type);
// write turns the value back into JSON. Specialise for new field types.
template <class T, class Enable = void>
struct FieldCodec;

}  // namespace eng
