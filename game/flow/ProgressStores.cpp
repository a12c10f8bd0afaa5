/*
 * Opens each of a world's two stores at its first request, in the configured data folder, and
 * returns that same object on later calls.
 */
#include "game/flow/ProgressStores.h"

#include "engine/core/World.h"

ProgressStores& ProgressStores::current() { return of(eng::world()); }

ProgressStores& ProgressStores::of(eng::World& world) { return world.system<ProgressStores>(); }

eng::PrefStore& ProgressStores::prefs() {
    if (!prefs_) prefs_ = std::make_unique<eng::PrefStore>(world().config().dataDir);
    return *prefs_;
}

eng::SaveStore& ProgressStores::saves() {
    if (!saves_) saves_ = std::make_unique<eng::SaveStore>(world().config().dataDir);
    return *saves_;
}
