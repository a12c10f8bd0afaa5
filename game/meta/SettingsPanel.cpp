/*
 * Turns the panel's controls into writes to GameSettings and GameTexts and rebuilds the labels
 * from what those hold, so the component keeps no copy of a setting. showSettings writes all three
 * labels; it runs at start, on opening, after each toggle and when the language changes. Opening
 * and closing go through the panel's PanelSlideFade if it has one.
 */
#include "game/meta/SettingsPanel.h"

#include <string>

#include "engine/core/Entity.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/common/LevelEvents.h"
#include "game/flow/GameSettings.h"
#include "game/meta/GameTexts.h"
#include "game/meta/PanelSlideFade.h"

ENG_REGISTER_COMPONENT(SettingsPanel);

namespace {

// "声音：开", "SOUND: ON": a setting's name and its state in the shown language.
std::string settingText(eng::World& world, const char* name, const std::string& state) {
    GameTexts& texts = GameTexts::of(world);
    // The full-width colon brings its own spacing, so only the other form adds a space.
    const char* separator = texts.language() == Language::Chinese ? "：" : ": ";
    return texts.word(name) + separator + state;
}

std::string switchText(eng::World& world, const char* name, bool on) {
    return settingText(world, name, GameTexts::of(world).word(on ? TextKey::On : TextKey::Off));
}

}  // namespace

void SettingsPanel::Awake() {
    // Names and states are both words of the language, so a change made outside this panel must
    // rebuild the labels too.
    GameTexts::of(world()).languageChanged.subscribe(*this, [this] { showSettings(); });
    // Settings belong to the start screen: once the run begins, the gear and the panel go.
    LevelEvents::of(world()).playBegan.subscribe(*this, [this] {
        if (eng::Entity* g = gear.get()) g->setActive(false);
        Close();
    });
}

void SettingsPanel::Start() { showSettings(); }

void SettingsPanel::Open() {
    // Refreshed before the panel appears, so a setting changed elsewhere while it was closed is
    // not shown stale.
    showSettings();
    eng::Entity* p = panel.get();
    if (!p) return;
    if (PanelSlideFade* motion = p->getComponent<PanelSlideFade>()) {
        motion->Show();
    } else {
        p->setActive(true);
    }
}

void SettingsPanel::Close() {
    eng::Entity* p = panel.get();
    if (!p) return;
    // A panel with its motion leaves the way it came; any other goes at once.
    if (PanelSlideFade* motion = p->getComponent<PanelSlideFade>()) {
        motion->Hide();
    } else {
        p->setActive(false);
    }
}

void SettingsPanel::ToggleSound() {
    // Flips the stored value, not the label, so two calls bring back the first state.
    GameSettings::setSoundOn(world(), !GameSettings::soundOn(world()));
    showSettings();
}

void SettingsPanel::ToggleVibration() {
    GameSettings::setVibrationOn(world(), !GameSettings::vibrationOn(world()));
    showSettings();
}

void SettingsPanel::ToggleLanguage() {
    GameTexts& texts = GameTexts::of(world());
    // Any language other than Chinese leads to Chinese.
    texts.setLanguage(texts.language() == Language::Chinese ? Language::English : Language::Chinese);
    showSettings();
}

// Each label is optional: an empty handle skips that label and the others are still written.
void SettingsPanel::showSettings() {
    eng::World& w = world();
    if (eng::Text* text = soundLabel.get()) text->text = switchText(w, TextKey::Sound, GameSettings::soundOn(w));
    if (eng::Text* text = vibrationLabel.get())
        text->text = switchText(w, TextKey::Vibration, GameSettings::vibrationOn(w));
    // The state is the language's name taken from the table in use, so the label follows the
    // choice without a case for each language.
    if (eng::Text* text = languageLabel.get())
        text->text = settingText(w, TextKey::LanguageWord, GameTexts::of(w).word(TextKey::LanguageName));
}

void SettingsPanel::Describe(eng::TypeBuilder<SettingsPanel>& b) {
    b.field("gear", &SettingsPanel::gear)
        .field("panel", &SettingsPanel::panel)
        .field("soundLabel", &SettingsPanel::soundLabel)
        .field("vibrationLabel", &SettingsPanel::vibrationLabel)
        .field("languageLabel", &SettingsPanel::languageLabel);
    b.op("Open", &SettingsPanel::Open)
        .op("Close", &SettingsPanel::Close)
        .op("ToggleSound", &SettingsPanel::ToggleSound)
        .op("ToggleVibration", &SettingsPanel::ToggleVibration)
        .op("ToggleLanguage", &SettingsPanel::ToggleLanguage);
}
