/*
 * Holds the start screen's upgrade buttons, resets them on request and hides the screen when play
 * begins.
 */
#include "game/meta/IncrementalManager.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/common/LevelEvents.h"
#include "game/flow/SceneManagement.h"
#include "game/meta/IncrementalButtonBehaviour.h"

void IncrementalManager::Awake() {
    instance.claim(*this);
    LevelEvents::of(world()).playBegan.subscribe(*this, [this] { entity().setActive(false); });
}

void IncrementalManager::OnDestroy() { instance.release(*this); }

void IncrementalManager::Start() {
    // Deactivates the whole entity, and the buttons with it if they sit below it, when the index
    // is exactly 1.
    if (SceneManagement::loadLastIndex() == 1) entity().setActive(false);
}

// Buttons call this after a purchase; empty slots in the list are skipped.
void IncrementalManager::CheckButtonStatus() {
    eng::log("CheckedButton");
    for (const eng::Ref<IncrementalButtonBehaviour>& button : Buttons)
        if (button) button->ResetText();
}

void IncrementalManager::Describe(eng::TypeBuilder<IncrementalManager>& b) {
    b.field("Buttons", &IncrementalManager::Buttons);
    b.op("CheckButtonStatus", &IncrementalManager::CheckButtonStatus);
}
ENG_REGISTER_COMPONENT(IncrementalManager);
