#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

// The settings on the start screen: a gear opens a panel with the sound and vibration switches
// (stored at once, obeyed at once), the language choice (the game's text tables) and a close
// control. The gear leaves when play begins.
class SettingsPanel : public eng::Component {
public:
    eng::EntityRef gear;                   // the start screen's gear button
    eng::EntityRef panel;                  // what the gear opens (inactive until then)
    eng::Ref<eng::Text> soundLabel;        // "声音：开" or "声音：关"
    eng::Ref<eng::Text> vibrationLabel;    // "振动：开" or "振动：关"
    eng::Ref<eng::Text> languageLabel;     // "语言：中文" or "LANGUAGE: English"

    void Open();
    void Close();
    void ToggleSound();
    void ToggleVibration();
    // Chinese to English and back.
    void ToggleLanguage();

    void Awake() override;
    void Start() override;
    static void Describe(eng::TypeBuilder<SettingsPanel>& b);

private:
    void showSettings();
};
