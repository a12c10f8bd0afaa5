#pragma once
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/sim/SimRunner.h"

namespace eng {
class World;
class InputScript;
}  // namespace eng

// What the game adds to a simulator run: launch options, remote values, advertisement
// results and the end-of-run summary.
struct GameHooks {
    std::function<void(eng::World&, nlohmann::json&)> summarize;
};

// Applies the game's options before the first scene loads; false with an error for bad files.
bool configureGame(const SimOptions& options, eng::World& world, eng::InputScript& script, GameHooks& hooks,
                   std::string& error);
