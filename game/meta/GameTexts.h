#pragma once
#include <set>
#include <string>
#include <string_view>

#include "engine/core/WorldSystem.h"
#include "game/common/GameEvent.h"

namespace eng {
class World;
}

// The languages the game's texts are written in.
enum class Language { Chinese = 0, English = 1 };

// The keys of the game's texts, as scenes (LocalizedText's "key") and code name them.
namespace TextKey {
inline constexpr const char* LevelPrefix = "LevelPrefix";        // before the level number
inline constexpr const char* UpgradeLevelPrefix = "UpgradeLevelPrefix";  // before an upgrade or fight level
inline constexpr const char* MoneySuffix = "MoneySuffix";        // after a money amount
inline constexpr const char* Free = "Free";                      // an upgrade paid by watching an advertisement
inline constexpr const char* EnemyName = "EnemyName";
inline constexpr const char* AdNotReady = "AdNotReady";
inline constexpr const char* NotEnoughMoney = "NotEnoughMoney";
inline constexpr const char* Highscore = "Highscore";
inline constexpr const char* MultiplierSuffix = "MultiplierSuffix";  // after an end block's multiplier
inline constexpr const char* LevelComplete = "LevelComplete";
inline constexpr const char* LevelFailed = "LevelFailed";
inline constexpr const char* Next = "Next";
inline constexpr const char* Retry = "Retry";
inline constexpr const char* TapToPlay = "TapToPlay";
inline constexpr const char* DragToSteer = "DragToSteer";
inline constexpr const char* TapAndHold = "TapAndHold";
inline constexpr const char* Combo = "Combo";
inline constexpr const char* Claim = "Claim";
inline constexpr const char* NoThanks = "NoThanks";
inline constexpr const char* Fight = "Fight";
inline constexpr const char* Victory = "Victory";
inline constexpr const char* Defeat = "Defeat";
inline constexpr const char* Attack = "Attack";
inline constexpr const char* Defence = "Defence";
inline constexpr const char* Earning = "Earning";
inline constexpr const char* CrowdSize = "CrowdSize";
inline constexpr const char* Settings = "Settings";
inline constexpr const char* Sound = "Sound";
inline constexpr const char* Vibration = "Vibration";
inline constexpr const char* LanguageWord = "Language";
inline constexpr const char* LanguageName = "LanguageName";  // the shown language's own name
inline constexpr const char* On = "On";
inline constexpr const char* Off = "Off";
inline constexpr const char* Close = "Close";
}  // namespace TextKey

// Every text the game shows, in Chinese and in English, and the language shown. The player's
// choice is the preference "Language" (0 Chinese, 1 English); without one the game speaks the
// system's language when the host names it (LaunchOptions::systemLanguage) and Chinese otherwise.
// The notices that are English in both tables ("Ad not ready", "Not enough money!", the end
// blocks' texts) are written once for both.
//
// Code words a text with `GameTexts::text(TextKey::LevelPrefix) + ...`; scene texts carry a
// LocalizedText with their key. A settings panel switches the language with
// `GameTexts::current().setLanguage(Language::English)`: every LocalizedText and every text
// composed by code that listens to `languageChanged` is worded again at once.
class GameTexts : public eng::WorldSystem {
public:
    static constexpr const char* kLanguageKey = "Language";

    // The texts of the world game code runs in.
    static GameTexts& current();
    static GameTexts& of(eng::World& world);

    // The shown text of `key` in the current world's language (`key` itself, logged once, when the
    // table has no such text).
    static std::string text(std::string_view key);
    // The table's text of `key` in `language`; null when there is none.
    static const char* lookUp(std::string_view key, Language language);
    // The language a locale or language tag names ("zh_CN.UTF-8", "en-US", "zh-Hant"); false for
    // one the game has no table for (then `out` is left alone).
    static bool languageOfLocale(std::string_view locale, Language& out);

    // The player's choice, else the system's language, else Chinese.
    Language language();
    // Stores the player's choice and words every shown text again (nothing happens when it is
    // the language already shown and already chosen).
    void setLanguage(Language language);
    std::string word(std::string_view key);

    // Raised after the language changed; a component that composes a text from the table
    // subscribes to word it again.
    GameEvent<> languageChanged;

private:
    bool warnedUnknown(std::string_view key);
    std::set<std::string, std::less<>> unknownLogged_;  // keys already logged
};
