#pragma once
#include "engine/core/WorldSystem.h"
#include "game/common/GameEvent.h"

namespace eng {
class Entity;
class World;
}  // namespace eng

// The one seam between the level's flow and the classes that take part in it without being called
// directly: the flow raises these moments, and each class that cares subscribes in its Awake
// (`LevelEvents::of(world()).levelFailed.subscribe(*this, [this] { ... });`). Nothing here is
// reached by name, and a moment that nobody has subscribed to does nothing by design: the classes
// that answer it are simply not in the scene. A component on an inactive entity has not woken yet
// and so hears nothing until its entity is first activated.
class LevelEvents : public eng::WorldSystem {
public:
    static LevelEvents& of(eng::World& world);

    // The start touch began the run, right after GameManager.isPlaying became true (the crowd's
    // outline shows, the start screen's upgrade buttons hide).
    GameEvent<> playBegan;
    // The level was lost: after the lose panel showed and the failure was reported (the colour
    // area of the failure is reported, the level-end stats hide).
    GameEvent<> levelFailed;
    // The crowd crossed the slow-down line before the arena (the AI crowd waiting there walks).
    GameEvent<> arenaEntered;
    // The camera rig's end step, just before the level completes (the ladder scores the block reached).
    GameEvent<> ladderEnded;
    // The roster's leader changed; null when the crowd is empty. Movement and the camera follow it.
    GameEvent<eng::Entity*> leaderChanged;
};
