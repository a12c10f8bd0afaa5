/*
 * Finds a text by its key in one compiled-in table and picks the column of the language in force.
 * That language is worked out again on each lookup, from the stored preference, then the host's
 * locale, then Chinese, so no cached copy can go stale. A change of language writes the preference
 * first and then raises an event, on which listeners fetch their texts again. Unknown keys and an
 * unknown stored language go through one shared set, so each is logged once.
 */
#include "game/meta/GameTexts.h"

#include <array>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/flow/LaunchOptions.h"
#include "game/flow/ProgressStores.h"

namespace {

struct Entry {
    const char* key;
    const char* chinese;
    const char* english;
};

// One line per text: its key, its Chinese and its English wording.
constexpr std::array kTable{
    Entry{TextKey::LevelPrefix, "关卡  ", "LEVEL "},
    Entry{TextKey::UpgradeLevelPrefix, "等级", "LV "},
    Entry{TextKey::MoneySuffix, "金", " GOLD"},
    Entry{TextKey::Free, " 免费!", " FREE!"},
    Entry{TextKey::EnemyName, "敌", "ENEMY"},
    Entry{TextKey::AdNotReady, "Ad not ready", "Ad not ready"},
    Entry{TextKey::NotEnoughMoney, "Not enough money!", "Not enough money!"},
    Entry{TextKey::Highscore, ". HIGHSCORE .", ". HIGHSCORE ."},
    Entry{TextKey::MultiplierSuffix, "X", "X"},
    Entry{TextKey::LevelComplete, "关卡完成!", "LEVEL COMPLETE"},
    Entry{TextKey::LevelFailed, "关卡失败", "LEVEL FAILED"},
    Entry{TextKey::Next, "下一关", "NEXT"},
    Entry{TextKey::Retry, "重试", "RETRY"},
    Entry{TextKey::TapToPlay, "点击开始", "TAP TO PLAY"},
    Entry{TextKey::DragToSteer, "左右滑动控制方向", "DRAG TO STEER"},
    Entry{TextKey::TapAndHold, "按住屏幕", "TAP AND HOLD"},
    Entry{TextKey::Combo, "连击!", "COMBO!"},
    Entry{TextKey::Claim, "领取", "CLAIM"},
    Entry{TextKey::NoThanks, "不用了", "NO THANKS"},
    Entry{TextKey::Fight, "战斗!", "FIGHT!"},
    Entry{TextKey::Victory, "胜利!", "VICTORY!"},
    Entry{TextKey::Defeat, "失败", "DEFEAT"},
    Entry{TextKey::Attack, "攻击", "ATTACK"},
    Entry{TextKey::Defence, "防御", "DEFENCE"},
    Entry{TextKey::Earning, "收益", "EARNING"},
    Entry{TextKey::CrowdSize, "人数", "CROWD"},
    Entry{TextKey::Settings, "设置", "SETTINGS"},
    Entry{TextKey::Sound, "声音", "SOUND"},
    Entry{TextKey::Vibration, "振动", "VIBRATION"},
    Entry{TextKey::LanguageWord, "语言", "LANGUAGE"},
    Entry{TextKey::LanguageName, "中文", "English"},
    Entry{TextKey::On, "开", "ON"},
    Entry{TextKey::Off, "关", "OFF"},
    Entry{TextKey::Close, "关闭", "CLOSE"},
};

// Only the locale's letters are lowered, so `language` has to be passed in lower case: "EN-us"
// matches "en", but "EN" given as the language would match nothing.
bool startsWithLanguage(std::string_view locale, std::string_view language) {
    if (locale.size() < language.size()) return false;
    for (size_t i = 0; i < language.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(locale[i])) != language[i]) return false;
    // "zh", "zh_CN", "zh-Hans", "zh.UTF-8", "zh@..." but not "zha".
    return locale.size() == language.size() || !std::isalpha(static_cast<unsigned char>(locale[language.size()]));
}

}  // namespace

GameTexts& GameTexts::current() { return of(eng::world()); }

GameTexts& GameTexts::of(eng::World& world) { return world.system<GameTexts>(); }

std::string GameTexts::text(std::string_view key) { return current().word(key); }

// Scans from the top, so the first entry would win if a key stood in the table twice. The result
// points at a string literal and stays valid while the program runs.
const char* GameTexts::lookUp(std::string_view key, Language language) {
    for (const Entry& e : kTable)
        if (key == e.key) return language == Language::English ? e.english : e.chinese;
    return nullptr;
}

bool GameTexts::languageOfLocale(std::string_view locale, Language& out) {
    if (startsWithLanguage(locale, "zh")) {
        out = Language::Chinese;
        return true;
    }
    if (startsWithLanguage(locale, "en")) {
        out = Language::English;
        return true;
    }
    return false;
}

Language GameTexts::language() {
    const eng::PrefStore& prefs = ProgressStores::of(world()).prefs();
    if (prefs.hasKey(kLanguageKey)) {
        const int chosen = prefs.getInt(kLanguageKey);
        // Checked before the cast, because the preference can hold any int: a stored 7 is logged
        // and falls through to the system's language.
        if (chosen == static_cast<int>(Language::Chinese) || chosen == static_cast<int>(Language::English))
            return static_cast<Language>(chosen);
        // The marker sits in the same set as the text keys, so no text may be given the key
        // "#pref".
        if (!warnedUnknown("#pref")) eng::log("texts: stored language " + std::to_string(chosen) + " is unknown; using the default");
    }
    Language system = Language::Chinese;
    // The result can be ignored, as an empty or unmatched locale leaves `system` at Chinese.
    languageOfLocale(LaunchOptions::of(world()).systemLanguage, system);
    return system;
}

void GameTexts::setLanguage(Language chosen) {
    eng::PrefStore& prefs = ProgressStores::of(world()).prefs();
    const bool wasChosen = prefs.hasKey(kLanguageKey) && prefs.getInt(kLanguageKey) == static_cast<int>(chosen);
    // Has to be read before the write below, since language() consults that same preference.
    // Choosing Chinese while it is shown only by default still stores the choice, but raises no
    // event.
    const Language before = language();
    if (!wasChosen && !prefs.setInt(kLanguageKey, static_cast<int>(chosen)))
        eng::log("texts: the language choice could not be stored; it holds until the game closes");
    if (before != chosen) languageChanged.raise();
}

std::string GameTexts::word(std::string_view key) {
    if (const char* shown = lookUp(key, language())) return shown;
    if (!warnedUnknown(key)) eng::log("texts: no text under the key '" + std::string(key) + "'; showing the key");
    return std::string(key);
}

// The insertion reports whether the key was new, so the first call for a key records it and
// returns false, and later calls return true.
bool GameTexts::warnedUnknown(std::string_view key) { return !unknownLogged_.emplace(key).second; }
