#include "engine/store/PrefStore.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/engine/store/StoreTestSupport.h"

namespace eng {
namespace {

using store_test::LogCapture;
using store_test::ReadBytes;
using store_test::TempDir;
using store_test::WriteBytes;

TEST(PrefStoreTest, FreshStoreAnswersDefaults) {
    TempDir dir;
    LogCapture logs;
    PrefStore prefs(dir.path());
    EXPECT_FALSE(prefs.HasKey("SceneSaved"));
    EXPECT_EQ(prefs.GetInt("SceneSaved"), 0);
    EXPECT_EQ(prefs.GetInt("SceneSaved", 1), 1);
    EXPECT_TRUE(logs.lines.empty());
}

TEST(PrefStoreTest, EverySetSurvivesWithoutAnExplicitSave) {
    TempDir dir;
    PrefStore prefs(dir.path());
    ASSERT_TRUE(prefs.SetInt("SceneSaved", 7));
    ASSERT_TRUE(prefs.SetInt("highscore", INT_MAX));
    ASSERT_TRUE(prefs.SetInt("low", INT_MIN));
    ASSERT_TRUE(prefs.SetInt("SceneSaved", 8));

    // A second store reads the disk while the first was never saved or destroyed, as after a kill.
    const PrefStore reopened(dir.path());
    EXPECT_EQ(reopened.GetInt("SceneSaved"), 8);
    EXPECT_EQ(reopened.GetInt("highscore"), INT_MAX);
    EXPECT_EQ(reopened.GetInt("low", 5), INT_MIN);
    EXPECT_TRUE(reopened.HasKey("low"));
}

TEST(PrefStoreTest, DeletedKeyStaysDeleted) {
    TempDir dir;
    PrefStore prefs(dir.path());
    ASSERT_TRUE(prefs.SetInt("highscore", 40));
    ASSERT_TRUE(prefs.SetInt("SceneSaved", 2));
    ASSERT_TRUE(prefs.DeleteKey("highscore"));
    const PrefStore reopened(dir.path());
    EXPECT_FALSE(reopened.HasKey("highscore"));
    EXPECT_EQ(reopened.GetInt("highscore", -1), -1);
    EXPECT_EQ(reopened.GetInt("SceneSaved"), 2);
}

TEST(PrefStoreTest, DamagedCurrentCopyFallsBackToThePreviousValues) {
    TempDir dir;
    PrefStore prefs(dir.path());
    ASSERT_TRUE(prefs.SetInt("SceneSaved", 4));
    ASSERT_TRUE(prefs.SetInt("SceneSaved", 5));
    std::string bytes = ReadBytes(dir.file("prefs"));
    bytes[bytes.size() - 2] = '9';  // the digit 5 becomes 9 without fixing the checksum
    WriteBytes(dir.file("prefs"), bytes);

    LogCapture logs;
    EXPECT_EQ(PrefStore(dir.path()).GetInt("SceneSaved"), 4);
    EXPECT_EQ(logs.lines.size(), 1u);
}

// Documents with a valid checksum but contents that are not a set of 32-bit integers.
struct ContentCase {
    const char* text;
    int expectedA;  // value of "a" after loading, 0 when absent
    const char* complaint;
};

TEST(PrefStoreTest, UnexpectedContentsAreReportedAndSkipped) {
    const ContentCase cases[] = {
        {"{", 0, "malformed JSON"},
        {"[1,2]", 0, "instead of an object"},
        {R"({"a":3,"b":"x","c":1.5,"d":4294967296,"e":null})", 3, "b, c, d, e"},
    };
    for (const ContentCase& content : cases) {
        SCOPED_TRACE(content.text);
        TempDir dir;
        ASSERT_TRUE(FileStore(dir.path()).Write("prefs", content.text));
        LogCapture logs;
        PrefStore prefs(dir.path());
        EXPECT_EQ(prefs.GetInt("a"), content.expectedA);
        EXPECT_FALSE(prefs.HasKey("b"));
        ASSERT_EQ(logs.lines.size(), 1u);
        EXPECT_NE(logs.lines[0].find(content.complaint), std::string::npos) << logs.lines[0];
    }
}

TEST(PrefStoreTest, FailedWriteKeepsTheValueForThisRun) {
    TempDir dir;
    WriteBytes(dir.file("blocker"), "");
    LogCapture logs;
    PrefStore prefs(dir.file("blocker/data"));
    EXPECT_FALSE(prefs.SetInt("highscore", 12));
    EXPECT_EQ(prefs.GetInt("highscore"), 12);
    EXPECT_FALSE(logs.lines.empty());
}

}  // namespace
}  // namespace eng
