#include "game/meta/SettingsPanel.h"

#include <string>

#include "engine/core/Entity.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/common/LevelEvents.h"
#include "game/flow/GameSettings.h"

ENG_REGISTER_COMPONENT(SettingsPanel);

namespace {

std::string switchText(const char* what, bool on) { return std::string(what) + (on ? "：开" : "：关"); }

}  // namespace

void SettingsPanel::Awake() {
    // Settings belong to the start screen: once the run begins, the gear and the panel go.
    LevelEvents::of(world()).playBegan.subscribe(*this, [this] {
        if (eng::Entity* g = gear.get()) g->setActive(false);
        Close();
    });
}

void SettingsPanel::Start() { showSettings(); }

void SettingsPanel::Open() {
    showSettings();
    if (eng::Entity* p = panel.get()) p->setActive(true);
}

void SettingsPanel::Close() {
    if (eng::Entity* p = panel.get()) p->setActive(false);
}

void SettingsPanel::ToggleSound() {
    GameSettings::setSoundOn(world(), !GameSettings::soundOn(world()));
    showSettings();
}

void SettingsPanel::ToggleVibration() {
    GameSettings::setVibrationOn(world(), !GameSettings::vibrationOn(world()));
    showSettings();
}

void SettingsPanel::showSettings() {
    if (eng::Text* text = soundLabel.get()) text->text = switchText("声音", GameSettings::soundOn(world()));
    if (eng::Text* text = vibrationLabel.get()) text->text = switchText("振动", GameSettings::vibrationOn(world()));
}

void SettingsPanel::Describe(eng::TypeBuilder<SettingsPanel>& b) {
    b.field("gear", &SettingsPanel::gear)
        .field("panel", &SettingsPanel::panel)
        .field("soundLabel", &SettingsPanel::soundLabel)
        .field("vibrationLabel", &SettingsPanel::vibrationLabel);
    b.op("Open", &SettingsPanel::Open)
        .op("Close", &SettingsPanel::Close)
        .op("ToggleSound", &SettingsPanel::ToggleSound)
        .op("ToggleVibration", &SettingsPanel::ToggleVibration);
}
