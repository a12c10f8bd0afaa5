/*
 * Checks how the game picks its language, words its texts and falls back when a key or a stored
 * choice is unknown. The locale and table tests call the static lookups directly, without a world.
 * The others start one or more worlds on the fixture's single data folder, so what one world
 * stores is what the next one reads, and collect the log lines of them all in one list. Texts on
 * screen are built from JSON and read back after each switch.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Text.h"
#include "game/flow/LaunchOptions.h"
#include "game/flow/ProgressStores.h"
#include "game/meta/GameTexts.h"
#include "tests/support/TestWorld.h"

namespace {

using nlohmann::json;

// Worlds on one scratch data folder, as the app is started again and again on one phone.
class GameTextsTest : public ::testing::Test {
protected:
    // The system language is set before the world is handed out, so it is in place when a test
    // first asks for GameTexts. The trace callback writes to logs_ through the fixture; the tests
    // hold their worlds as locals, which end before the fixture does.
    std::unique_ptr<eng::World> start(const std::string& systemLanguage = "") {
        auto world = testsupport::makeWorld(data_.path());
        world->setTraceOutput([this](const json& r) {
            if (r.value("kind", "") == "log") logs_.push_back(r.value("msg", ""));
        });
        LaunchOptions::of(*world).systemLanguage = systemLanguage;
        return world;
    }
    // Errors from the scene builder fail the test here, so a mistyped component is not mistaken
    // for a text that was never worded.
    eng::Entity* spawn(eng::World& world, const char* desc) {
        std::vector<std::string> errors;
        eng::Entity* e = eng::SceneLoader::build(world, "texts-test", json::parse(desc), nullptr, errors);
        for (const std::string& err : errors) ADD_FAILURE() << err;
        return e;
    }
    testsupport::TempDir data_{"texts-test"};
    std::vector<std::string> logs_;
};

struct LocaleCase {
    const char* locale;
    bool known;
    Language language;
};

class LocaleTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleTest, NamesOnlyTheLanguagesWithATable) {
    const LocaleCase c = GetParam();
    // Starting from the opposite language makes both outcomes visible: "zh" starts at English and
    // must turn to Chinese, while "fr_FR.UTF-8" also starts at English and must still be English
    // after the refusal.
    Language out = c.language == Language::Chinese ? Language::English : Language::Chinese;  // must change or stay
    const Language before = out;
    EXPECT_EQ(GameTexts::languageOfLocale(c.locale, out), c.known);
    EXPECT_EQ(out, c.known ? c.language : before);
}

// The language part ends at an underscore, a hyphen, an at sign or the end of the string, and its
// case does not matter. "zha" shows that merely beginning with a known code is not enough.
INSTANTIATE_TEST_SUITE_P(Locales, LocaleTest,
                         ::testing::Values(LocaleCase{"zh_CN.UTF-8", true, Language::Chinese},
                                           LocaleCase{"zh-Hant-TW", true, Language::Chinese},
                                           LocaleCase{"zh", true, Language::Chinese},
                                           LocaleCase{"en-US", true, Language::English},
                                           LocaleCase{"EN_gb", true, Language::English},
                                           LocaleCase{"en@quot", true, Language::English},
                                           LocaleCase{"fr_FR.UTF-8", false, Language::Chinese},
                                           LocaleCase{"zha", false, Language::Chinese},
                                           LocaleCase{"C.UTF-8", false, Language::Chinese},
                                           LocaleCase{"", false, Language::Chinese}));

TEST(GameTextsTable, EveryKeyIsWordedInBothLanguagesAndTheEnglishNoticesStayAsWritten) {
    for (const char* key : {TextKey::LevelPrefix, TextKey::UpgradeLevelPrefix, TextKey::MoneySuffix, TextKey::Free,
                            TextKey::EnemyName, TextKey::LevelComplete, TextKey::LevelFailed, TextKey::Next,
                            TextKey::Retry, TextKey::TapToPlay, TextKey::DragToSteer, TextKey::TapAndHold,
                            TextKey::Combo, TextKey::Claim, TextKey::Settings, TextKey::Sound, TextKey::Vibration,
                            TextKey::LanguageWord, TextKey::On, TextKey::Off}) {
        SCOPED_TRACE(key);
        const char* chinese = GameTexts::lookUp(key, Language::Chinese);
        const char* english = GameTexts::lookUp(key, Language::English);
        // Stops the test at a missing entry, because building a std::string from a null pointer
        // below would be undefined.
        ASSERT_TRUE(chinese && english);
        EXPECT_NE(std::string(chinese), english);
        // An English wording may hold only ASCII. The cast matters: where char is signed, the
        // bytes of a Chinese character are negative and would pass as below 0x80.
        for (const char* c = english; *c; ++c) EXPECT_LT(static_cast<unsigned char>(*c), 0x80) << english;
    }
    // The spaces are part of the wording: the level prefix ends in two and the free label begins
    // with one.
    EXPECT_STREQ(GameTexts::lookUp(TextKey::LevelPrefix, Language::Chinese), "关卡  ");
    EXPECT_STREQ(GameTexts::lookUp(TextKey::UpgradeLevelPrefix, Language::Chinese), "等级");
    EXPECT_STREQ(GameTexts::lookUp(TextKey::MoneySuffix, Language::Chinese), "金");
    EXPECT_STREQ(GameTexts::lookUp(TextKey::Free, Language::Chinese), " 免费!");
    // These four read the same in both languages, so they cannot be in the list above, which
    // demands that the two wordings differ.
    for (Language l : {Language::Chinese, Language::English}) {
        EXPECT_STREQ(GameTexts::lookUp(TextKey::AdNotReady, l), "Ad not ready");
        EXPECT_STREQ(GameTexts::lookUp(TextKey::NotEnoughMoney, l), "Not enough money!");
        EXPECT_STREQ(GameTexts::lookUp(TextKey::Highscore, l), ". HIGHSCORE .");
        EXPECT_STREQ(GameTexts::lookUp(TextKey::MultiplierSuffix, l), "X");
    }
    // The raw lookup reports an unknown key as null; word() is the one that falls back to the key
    // itself.
    EXPECT_EQ(GameTexts::lookUp("NoSuchText", Language::Chinese), nullptr);
}

// The first three worlds make no choice, so each must follow its own system language. If a merely
// derived language were stored, the Chinese of the first start would carry over and the en_US
// start would fail.
TEST_F(GameTextsTest, ChineseUnlessTheSystemSpeaksEnglishAndThePlayersChoiceWinsAcrossRuns) {
    EXPECT_EQ(GameTexts::of(*start()).language(), Language::Chinese);
    EXPECT_EQ(GameTexts::of(*start("de_DE.UTF-8")).language(), Language::Chinese);
    EXPECT_EQ(GameTexts::of(*start("en_US.UTF-8")).language(), Language::English);
    {
        // The inner scope ends this world before the next one starts, so the Chinese seen
        // afterwards can only come from the data folder.
        auto world = start("en_US.UTF-8");
        GameTexts::of(*world).setLanguage(Language::Chinese);
    }
    auto again = start("en_US.UTF-8");
    EXPECT_EQ(GameTexts::of(*again).language(), Language::Chinese);
    EXPECT_EQ(GameTexts::of(*again).word(TextKey::Retry), "重试");
}

// Title is active and worded while the panel is built, with no frame stepped. Later is inactive
// and keeps its placeholder until it wakes. It holds a WorldText yet is read through eng::Text, so
// both kinds of text are covered.
TEST_F(GameTextsTest, SwitchingWordsEveryShownTextAgainAtOnceAndOnlyOnAChange) {
    auto world = start();
    eng::Entity* panel = spawn(*world, R"({"name": "Panel", "children": [
        {"name": "Title", "components": [{"type": "Text", "text": "x"}, {"type": "LocalizedText", "key": "LevelFailed"}]},
        {"name": "Later", "active": false, "components": [
            {"type": "WorldText", "text": "x"}, {"type": "LocalizedText", "key": "Retry"}]}]})");
    eng::Text* title = world->find("Title")->getComponent<eng::Text>();
    EXPECT_EQ(title->text, "关卡失败");
    GameTexts& texts = GameTexts::of(*world);
    int changes = 0;
    // Subscribing needs a component to belong to, and the title merely lends itself; the count
    // comes from the lambda.
    eng::Component* listener = title;
    texts.languageChanged.subscribe(*listener, [&changes] { ++changes; });

    texts.setLanguage(Language::English);
    EXPECT_EQ(title->text, "LEVEL FAILED");
    // Setting the language already in use must notify nobody, so the count stays at 1 here and
    // reaches 2 only with the return to Chinese.
    texts.setLanguage(Language::English);
    EXPECT_EQ(changes, 1);
    // Reached through its parent, since a lookup on the world passes over inactive entities.
    eng::Entity* later = &panel->transform().find("Later")->entity();
    later->setActive(true);  // a text that wakes after the switch is worded in the new language
    EXPECT_EQ(later->getComponent<eng::Text>()->text, "RETRY");
    texts.setLanguage(Language::Chinese);
    EXPECT_EQ(title->text, "关卡失败");
    EXPECT_EQ(later->getComponent<eng::Text>()->text, "重试");
    EXPECT_EQ(changes, 2);
}

TEST_F(GameTextsTest, AStoredLanguageItDoesNotKnowAndAnUnknownKeyFallBackWithOneLogLineEach) {
    {
        auto world = start();
        // Written straight to the preferences, because setLanguage takes a Language and 7 belongs
        // to neither of the two. The scope then closes, so the next world reads it as a leftover
        // from an earlier run.
        ProgressStores::of(*world).prefs().setInt(GameTexts::kLanguageKey, 7);
    }
    auto world = start("en-GB");
    GameTexts& texts = GameTexts::of(*world);
    EXPECT_EQ(texts.language(), Language::English);  // the system's language, as if nothing were chosen
    EXPECT_EQ(texts.word("NoSuchText"), "NoSuchText");
    // Asked for a second time on purpose: the text falls back again, but the log line counted
    // below must not be repeated.
    EXPECT_EQ(texts.word("NoSuchText"), "NoSuchText");
    int stored = 0, unknown = 0;
    for (const std::string& line : logs_) {
        stored += line.find("stored language 7") != std::string::npos;
        unknown += line.find("NoSuchText") != std::string::npos;
    }
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(unknown, 1);
}

}  // namespace
