/*
 * Closes a colour group when the crowd leaves it. OnTriggerEnter has two parts: the first runs for
 * each member passing and restores its running animation, the second runs once, for the first
 * member out. That second part restores the speed, shuts the group down, may reward the crowd,
 * empties the kill queue and marks the turrets inactive. The flag once separates the two, so work
 * meant for each member belongs above its check.
 */
#include "game/colour/AreaColliderDisabler.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/colour/ColorGroupBehaviour.h"
#include "game/colour/ColorSetManager.h"
#include "game/crowd/PlacementBehaviour.h"
#include "game/crowd/StackingManager.h"
#include "game/common/Vocabulary.h"
#include "game/meta/RemindManager.h"
#include "game/movement/PlayerMovement.h"
#include "game/track/KillManager.h"
#include "game/track/TurretActivator.h"

void AreaColliderDisabler::Start() {
    eng::Transform* parent = transform().parent();
    // Only the direct parent is searched. With no group there, the exit still fires but has no
    // colliders to switch off.
    myParentGroup = parent ? parent->entity().getComponent<ColorGroupBehaviour>() : nullptr;
    once = false;
}

void AreaColliderDisabler::OnTriggerEnter(eng::Collider& other) {
    if (!other.entity().compareTag(Tag::StackMan)) return;
    auto* member = other.entity().getComponent<PlacementBehaviour>();
    if (member) member->SetAnimToResetRun();  // every member passing goes back to running
    if (once) return;
    once = true;
    if (PlayerMovement::instance) PlayerMovement::instance->StandartSpeed();
    if (ColorGroupBehaviour* group = myParentGroup.get()) {
        group->DisableAllColliders();
        group->entity().setTag(Tag::Untagged);
    }
    eng::log("disabled all gate colliders.");
    // The first member out decides for the whole crowd; one without a PlacementBehaviour counts as
    // wrong and earns nothing.
    const bool right = member && member->lastAreaIsRight;
    int reward = 0;
    if (right && !dontReward && StackingManager::instance) {
        // The count is read once, before CreateStacks can change it: with 30 members both calls
        // get 30, which is what doubles the crowd.
        reward = StackingManager::instance->stackmanCount;
        if (RemindManager::instance) RemindManager::instance->DoAction(reward);
        StackingManager::instance->CreateStacks(reward);
    }
    if (!lastStage && ColorSetManager::instance) ColorSetManager::instance->SetStickmansRandomColor();
    // Counted before the queue is cleared, because the trace below reports it.
    const int spared = KillManager::instance ? static_cast<int>(KillManager::instance->killList.size()) : 0;
    if (KillManager::instance) KillManager::instance->killList.clear();  // members still queued are spared
    if (TurretActivator* turrets = myTurretActivator.get()) turrets->isOwnTurretsActive = false;
    eng::trace("colourexit", {{"exit", name()}, {"right", right}, {"reward", reward}, {"spared", spared},
                              {"crowd", StackingManager::instance ? static_cast<int>(StackingManager::instance->myStackList.size()) : 0}});
}

void AreaColliderDisabler::Describe(eng::TypeBuilder<AreaColliderDisabler>& b) {
    b.field("myParentGroup", &AreaColliderDisabler::myParentGroup)
        .field("myTurretActivator", &AreaColliderDisabler::myTurretActivator)
        .field("once", &AreaColliderDisabler::once)
        .field("lastStage", &AreaColliderDisabler::lastStage)
        .field("dontReward", &AreaColliderDisabler::dontReward);
}
ENG_REGISTER_COMPONENT(AreaColliderDisabler);
