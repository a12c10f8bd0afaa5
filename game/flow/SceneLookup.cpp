/*
 * Finds a component by asking the world's entities in order for a type name, and can run a named
 * operation on the first match.
 */
#include "game/flow/SceneLookup.h"

#include "engine/core/World.h"

eng::Component* SceneLookup::first(eng::World& world, const std::string& typeName) {
    for (eng::Entity* e : world.entities()) {
        if (eng::Component* c = e->getComponentByTypeName(typeName)) return c;
    }
    return nullptr;
}

bool SceneLookup::call(eng::World& world, const std::string& typeName, const std::string& operation) {
    eng::Component* c = first(world, typeName);
    return c && c->callOperation(operation);
}
