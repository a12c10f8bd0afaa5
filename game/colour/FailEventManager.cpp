#include "engine/core/TypeRegistry.h"
#include "game/colour/FailEventManager.h"

#include "engine/core/Log.h"
#include "game/colour/FailEventBehaviour.h"
#include "game/flow/SceneManagement.h"
#include "game/publisher/Vantor.h"

void FailEventManager::Awake() {
    instance.claim(*this);
}

void FailEventManager::OnDestroy() { instance.release(*this); }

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
