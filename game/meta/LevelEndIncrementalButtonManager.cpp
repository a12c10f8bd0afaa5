/*
 * Switches the parts of the arena's level-end screen on and off and resets its upgrade buttons. It
 * keeps no record of the phase being shown: callers pick it through the methods, and the
 * level-failed event takes the stat panels away by itself. Upgrade buttons reach it through the
 * registered instance after a purchase. Empty references are skipped, so a scene may leave parts
 * out.
 */
#include "game/meta/LevelEndIncrementalButtonManager.h"

#include "engine/core/TypeRegistry.h"
#include "game/common/LevelEvents.h"
#include "game/meta/IncrementalButtonBehaviour.h"

void LevelEndIncrementalButtonManager::Awake() {
    instance.claim(*this);
    LevelEvents::of(world()).levelFailed.subscribe(*this, [this] { DeActiveStats(); });
}

void LevelEndIncrementalButtonManager::OnDestroy() { instance.release(*this); }

void LevelEndIncrementalButtonManager::setButtonsActive(bool on) {
    for (const eng::Ref<IncrementalButtonBehaviour>& button : Buttons)
        if (button) button->entity().setActive(on);
}

// Brings up the next button together with the upgrade buttons.
void LevelEndIncrementalButtonManager::ActiveButtons() {
    setButtonsActive(true);
    if (eng::Entity* next = MyNextButton.get()) next->setActive(true);
}

// Not the full reverse of ActiveButtons: the next button stays as it is, which is why
// ShowLuckyWheel hides that one itself.
void LevelEndIncrementalButtonManager::DeActiveButton() { setButtonsActive(false); }

void LevelEndIncrementalButtonManager::ActiveStats() {
    for (const eng::EntityRef& panel : Stats)
        if (panel) panel->setActive(true);
}

void LevelEndIncrementalButtonManager::DeActiveStats() {
    for (const eng::EntityRef& panel : Stats)
        if (panel) panel->setActive(false);
}

// Resets inactive buttons too, so one that is hidden now has its texts and mode updated before it
// is shown again.
void LevelEndIncrementalButtonManager::CheckButtonStatus() {
    for (const eng::Ref<IncrementalButtonBehaviour>& button : Buttons)
        if (button) button->ResetText();
}

void LevelEndIncrementalButtonManager::ShowLuckyWheel() {
    if (eng::Entity* next = MyNextButton.get()) next->setActive(false);
    if (eng::Entity* wheel = LuckyWheel.get()) wheel->setActive(true);
    DeActiveButton();
}

void LevelEndIncrementalButtonManager::Describe(eng::TypeBuilder<LevelEndIncrementalButtonManager>& b) {
    b.field("Buttons", &LevelEndIncrementalButtonManager::Buttons)
        .field("Stats", &LevelEndIncrementalButtonManager::Stats)
        .field("MyNextButton", &LevelEndIncrementalButtonManager::MyNextButton)
        .field("LuckyWheel", &LevelEndIncrementalButtonManager::LuckyWheel);
    b.op("ActiveButtons", &LevelEndIncrementalButtonManager::ActiveButtons)
        .op("DeActiveButton", &LevelEndIncrementalButtonManager::DeActiveButton)
        .op("ActiveStats", &LevelEndIncrementalButtonManager::ActiveStats)
        .op("DeActiveStats", &LevelEndIncrementalButtonManager::DeActiveStats)
        .op("CheckButtonStatus", &LevelEndIncrementalButtonManager::CheckButtonStatus)
        .op("ShowLuckyWheel", &LevelEndIncrementalButtonManager::ShowLuckyWheel);
}
ENG_REGISTER_COMPONENT(LevelEndIncrementalButtonManager);
