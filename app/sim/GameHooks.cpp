#include "app/sim/GameHooks.h"

#include "engine/core/World.h"
#include "engine/host/InputScript.h"

bool configureGame(const SimOptions& options, eng::World& world, eng::InputScript& script, GameHooks& hooks,
                   std::string& error) {
    (void)options;
    (void)world;
    (void)script;
    (void)hooks;
    (void)error;
    return true;
}
