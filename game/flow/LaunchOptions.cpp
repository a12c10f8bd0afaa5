#include "game/flow/LaunchOptions.h"

#include "engine/core/World.h"

namespace {
// Keeps one world's options for as long as the world lives.
struct LaunchOptionsOfWorld : eng::WorldSystem {
    LaunchOptions options;
};
}  // namespace

LaunchOptions& LaunchOptions::of(eng::World& world) { return world.system<LaunchOptionsOfWorld>().options; }
