/*
 * Exercises a store of integer preferences kept in a folder, mostly by writing with one PrefStore
 * and reading through a second one opened on the same folder. That second object has nothing but
 * the disk to go by, so it plays the part of the next run. Where messages are counted, the
 * LogCapture is created before the store being watched, because loading is what reports damage.
 */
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
    EXPECT_FALSE(prefs.hasKey("SceneSaved"));
    EXPECT_EQ(prefs.getInt("SceneSaved"), 0);
    EXPECT_EQ(prefs.getInt("SceneSaved", 1), 1);
    EXPECT_TRUE(logs.lines.empty());
}

TEST(PrefStoreTest, EverySetSurvivesWithoutAnExplicitSave) {
    TempDir dir;
    PrefStore prefs(dir.path());
    ASSERT_TRUE(prefs.setInt("SceneSaved", 7));
    ASSERT_TRUE(prefs.setInt("highscore", INT_MAX));
    ASSERT_TRUE(prefs.setInt("low", INT_MIN));
    ASSERT_TRUE(prefs.setInt("SceneSaved", 8));

    // A second store reads the disk while the first was never saved or destroyed, as after a kill.
    const PrefStore reopened(dir.path());
    EXPECT_EQ(reopened.getInt("SceneSaved"), 8);
    EXPECT_EQ(reopened.getInt("highscore"), INT_MAX);
    // The fallback 5 differs from the stored value, so a lost or rejected INT_MIN would show up.
    EXPECT_EQ(reopened.getInt("low", 5), INT_MIN);
    EXPECT_TRUE(reopened.hasKey("low"));
}

TEST(PrefStoreTest, DeletedKeyStaysDeleted) {
    TempDir dir;
    PrefStore prefs(dir.path());
    ASSERT_TRUE(prefs.setInt("highscore", 40));
    ASSERT_TRUE(prefs.setInt("SceneSaved", 2));
    ASSERT_TRUE(prefs.deleteKey("highscore"));
    const PrefStore reopened(dir.path());
    EXPECT_FALSE(reopened.hasKey("highscore"));
    EXPECT_EQ(reopened.getInt("highscore", -1), -1);
    EXPECT_EQ(reopened.getInt("SceneSaved"), 2);
}

TEST(PrefStoreTest, DamagedCurrentCopyFallsBackToThePreviousValues) {
    TempDir dir;
    PrefStore prefs(dir.path());
    ASSERT_TRUE(prefs.setInt("SceneSaved", 4));
    // The second write leaves the state with 4 behind as the earlier copy, which the fallback
    // needs.
    ASSERT_TRUE(prefs.setInt("SceneSaved", 5));
    std::string bytes = ReadBytes(dir.file("prefs"));
    // The text ends in "5}", so size() - 2 is the digit and the length stays the same.
    bytes[bytes.size() - 2] = '9';  // the digit 5 becomes 9 without fixing the checksum
    WriteBytes(dir.file("prefs"), bytes);

    // Capturing starts after the writes, so the single expected line comes from loading the
    // damaged copy.
    LogCapture logs;
    EXPECT_EQ(PrefStore(dir.path()).getInt("SceneSaved"), 4);
    EXPECT_EQ(logs.lines.size(), 1u);
}

// Documents with a valid checksum but contents that are not a set of 32-bit integers.
struct ContentCase {
    const char* text;
    int expectedA;  // value of "a" after loading, 0 when absent
    const char* complaint;
};

TEST(PrefStoreTest, UnexpectedContentsAreReportedAndSkipped) {
    // In the last row "a" alone is a 32-bit integer: "b" is a string, "c" has a fraction, "d" is
    // 2^32 and "e" is null. All four rejected keys must share one message, since the test accepts
    // exactly one line per document.
    const ContentCase cases[] = {
        {"{", 0, "malformed JSON"},
        {"[1,2]", 0, "instead of an object"},
        {R"({"a":3,"b":"x","c":1.5,"d":4294967296,"e":null})", 3, "b, c, d, e"},
    };
    for (const ContentCase& content : cases) {
        SCOPED_TRACE(content.text);
        TempDir dir;
        // Going through FileStore gives the text a matching checksum, so the load gets as far as
        // judging the contents.
        ASSERT_TRUE(FileStore(dir.path()).write("prefs", content.text));
        LogCapture logs;
        PrefStore prefs(dir.path());
        EXPECT_EQ(prefs.getInt("a"), content.expectedA);
        EXPECT_FALSE(prefs.hasKey("b"));
        ASSERT_EQ(logs.lines.size(), 1u);
        EXPECT_NE(logs.lines[0].find(content.complaint), std::string::npos) << logs.lines[0];
    }
}

TEST(PrefStoreTest, FailedWriteKeepsTheValueForThisRun) {
    TempDir dir;
    // An ordinary file called "blocker" means that "blocker/data" cannot be created as a folder,
    // which forces the disk write to fail.
    WriteBytes(dir.file("blocker"), "");
    LogCapture logs;
    PrefStore prefs(dir.file("blocker/data"));
    EXPECT_FALSE(prefs.setInt("highscore", 12));
    // The false result speaks of the disk alone; the value in memory has already changed.
    EXPECT_EQ(prefs.getInt("highscore"), 12);
    EXPECT_FALSE(logs.lines.empty());
}

}  // namespace
}  // namespace eng
