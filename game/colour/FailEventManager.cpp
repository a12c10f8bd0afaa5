/*
 * Keeps a reference to the area entered last and turns that area's code into an analytics event
 * when the level is lost. Contacts arrive through a static method that writes to the registered
 * instance, and the failure arrives through the subscription made on waking. An area entered later
 * simply replaces the earlier one.
 */
#include "engine/core/TypeRegistry.h"
#include "game/colour/FailEventManager.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/colour/FailEventBehaviour.h"
#include "game/common/LevelEvents.h"
#include "game/flow/SceneManagement.h"
#include "game/publisher/Vantor.h"

void FailEventManager::Awake() {
    // An instance that fails the claim never subscribes, so one failure is not reported twice.
    if (!instance.claim(*this)) return;
    LevelEvents::of(world()).levelFailed.subscribe(*this, [this] { TriggerFailAreaEvent(); });
}

void FailEventManager::OnDestroy() { instance.release(*this); }

void FailEventManager::OnMemberEntersEventArea(PlacementBehaviour&, eng::Collider& area) {
    area.setEnabled(false);
    if (instance) instance->currentColorArea = &area.entity();
}

void FailEventManager::TriggerFailAreaEvent() {
    eng::Entity* area = currentColorArea.get();
    if (!area) return;
    auto* marker = area->getComponent<FailEventBehaviour>();
    if (!marker || marker->colorAreaCode.empty()) {
        eng::log("colour area '" + area->name() + "' has no event code: its failure is not reported");
        return;
    }
    eng::log(marker->colorAreaCode);
    Vantor::Event(marker->colorAreaCode, SceneManagement::loadLastIndex());
}

void FailEventManager::Describe(eng::TypeBuilder<FailEventManager>& b) {
    b.field("currentColorArea", &FailEventManager::currentColorArea);
    b.op("TriggerFailAreaEvent", &FailEventManager::TriggerFailAreaEvent);
}
ENG_REGISTER_COMPONENT(FailEventManager);
