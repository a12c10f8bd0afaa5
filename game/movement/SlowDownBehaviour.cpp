/*
 * Reacts to a crowd member entering the trigger by tightening the follow chain and raising
 * arenaEntered, and switches its own triggers off so that later members do not repeat this.
 */
#include "game/movement/SlowDownBehaviour.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/common/LevelEvents.h"
#include "game/common/Vocabulary.h"
#include "game/movement/SnakeMovement.h"

void SlowDownBehaviour::OnTriggerEnter(eng::Collider& other) {
    if (!other.entity().compareTag(Tag::StackMan)) return;
    // Affects the trailing pass only: a 0.1 gap in a 0.02 s frame now closes by about 3.6 percent
    // instead of 0.8.
    if (SnakeMovement::instance) SnakeMovement::instance->minDistance = kClosedUpMinDistance;
    for (eng::Collider* own : entity().getComponents<eng::Collider>())
        if (own->isTrigger) own->setEnabled(false);
    // The AI crowd waiting at the arena walks.
    LevelEvents::of(world()).arenaEntered.raise();
}

void SlowDownBehaviour::Describe(eng::TypeBuilder<SlowDownBehaviour>&) {}
ENG_REGISTER_COMPONENT(SlowDownBehaviour);
