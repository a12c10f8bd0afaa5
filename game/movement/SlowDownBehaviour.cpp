#include "game/movement/SlowDownBehaviour.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/common/Vocabulary.h"
#include "game/flow/SceneLookup.h"
#include "game/movement/SnakeMovement.h"

namespace {

// The AI crowd of the arena waits until its forwarding stop is lifted. The arena is reached by its
// registered name, since levels that end on the ladder have none.
void releaseArenaCrowd(eng::World& world) {
    eng::Component* arena = SceneLookup::first(world, "LevelEndAISystem");
    if (!arena || !arena->typeInfo()) return;
    const eng::FieldBinding* stop = arena->typeInfo()->field("stopForwarding");
    if (!stop) {
        eng::log("LevelEndAISystem has no field stopForwarding; the AI crowd is not released");
        return;
    }
    eng::LoadContext context;
    context.world = &world;
    std::string error;
    if (!stop->read(*arena, nlohmann::json(false), context, error))
        eng::log("LevelEndAISystem.stopForwarding cannot be cleared: " + error);
}

}  // namespace

void SlowDownBehaviour::OnTriggerEnter(eng::Collider& other) {
    if (!other.entity().compareTag(Tag::StackMan)) return;
    if (SnakeMovement::instance) SnakeMovement::instance->minDistance = kClosedUpMinDistance;
    for (eng::Collider* own : entity().getComponents<eng::Collider>())
        if (own->isTrigger) own->setEnabled(false);
    releaseArenaCrowd(world());
}

void SlowDownBehaviour::Describe(eng::TypeBuilder<SlowDownBehaviour>&) {}
ENG_REGISTER_COMPONENT(SlowDownBehaviour);
