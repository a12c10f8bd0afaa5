#include "game/track/CountGateSteps.h"

#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/crowd/PlacementBehaviour.h"
#include "game/crowd/StackingManager.h"
#include "game/meta/RemindManager.h"
#include "game/common/GameSounds.h"

namespace countgate {
namespace {

// The member at the rear of the crowd: the last entry that is still alive and not already dying
// (destroyed entries stay in the list until the roster's next clean-up).
eng::Entity* rearMember(const StackingManager& roster) {
    for (auto it = roster.myStackList.rbegin(); it != roster.myStackList.rend(); ++it) {
        eng::Entity* member = it->get();
        if (!member) continue;
        auto* unit = member->getComponent<PlacementBehaviour>();
        if (unit && unit->isDying()) continue;
        return member;
    }
    return nullptr;
}

}  // namespace

std::string label(bool redGate, int myNumber) {
    // Wide enough that an absurd number cannot overflow the label.
    const int64_t shown = static_cast<int64_t>(myNumber) * kLabelFactor;
    return (redGate ? "-" : "+") + std::to_string(shown);
}

void changeCrowd(const eng::Entity& gate, const char* element, bool redGate, int myNumber) {
    const std::string feedback = RemindManager::amountText(myNumber, !redGate);
    eng::trace("gate", {{"gate", gate.name()}, {"element", element}, {"text", feedback}});
    GameSounds::of(gate.world()).play(GameMoment::GatePassed, redGate ? -myNumber : myNumber);
    StackingManager* roster = StackingManager::instance.get();
    if (redGate) {
        if (RemindManager::instance) RemindManager::instance->NegativeAction(myNumber);
        if (roster) roster->NegativeStackAction(static_cast<int>(roster->myStackList.size()) - myNumber);
    } else {
        if (RemindManager::instance) RemindManager::instance->PositiveAction(myNumber);
        if (roster) roster->CreateStacks(myNumber);
    }
    if (!roster) eng::log("count " + std::string(element) + " '" + gate.name() + "': no crowd roster in the scene");
}

void removeFromRear(int& myNumber) {
    StackingManager* roster = StackingManager::instance.get();
    if (!roster) return;
    const int length = static_cast<int>(roster->myStackList.size());
    if (myNumber > length) myNumber = length;
    for (int i = 0; i < myNumber; ++i) {
        // Every step reads the roster afresh: a death can empty the crowd and fail the level.
        roster = StackingManager::instance.get();
        eng::Entity* rear = roster ? rearMember(*roster) : nullptr;
        if (!rear) return;
        if (auto* unit = rear->getComponent<PlacementBehaviour>()) {
            unit->DestroyStick();
        } else {
            eng::log("crowd member '" + rear->name() + "' has no stickman unit; taken off the crowd");
            roster->RemoveKilled(rear);
            rear->world().destroy(rear);
        }
    }
}

void checkCrowd() {
    if (StackingManager* roster = StackingManager::instance.get()) roster->CheckList();
}

}  // namespace countgate
