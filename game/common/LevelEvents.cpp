/*
 * Hands out the world's one shared set of level events.
 */
#include "game/common/LevelEvents.h"

#include "engine/core/World.h"

LevelEvents& LevelEvents::of(eng::World& world) { return world.system<LevelEvents>(); }
