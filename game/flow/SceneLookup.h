#pragma once
#include <string>

namespace eng {
class Component;
class World;
}  // namespace eng

// Reaches the managers of other subsystems by their registered class name, so the level flow works in
// scenes that hold only some of them: a manager that is absent is skipped.
class SceneLookup {
public:
    // The first live component registered as `typeName` (also on inactive entities); null when none.
    static eng::Component* first(eng::World& world, const std::string& typeName);

    // Runs `operation` on that component; false (nothing done) when there is no such component.
    static bool call(eng::World& world, const std::string& typeName, const std::string& operation);
};
