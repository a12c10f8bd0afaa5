/*
 * Drives a journal of checksummed text lines through ordinary use and through damage. What
 * append() wrote is mostly read back by a second AppendLog on the same path, so the bytes on disk
 * count and not the state of the writing object. Damage is made by writing altered bytes straight
 * to that path; reading must then drop the bad line, raise the damaged flag and log once. The sync
 * test installs a listener and takes it out again before it ends.
 */
#include "engine/store/AppendLog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "engine/store/DurableWrites.h"
#include "tests/engine/store/StoreTestSupport.h"

namespace eng {
namespace {

using store_test::LogCapture;
using store_test::ReadBytes;
using store_test::TempDir;
using store_test::WriteBytes;

class AppendLogTest : public ::testing::Test {
protected:
    std::string path() const { return dir.file("queue.journal"); }
    // The object lives for a single read. A caller passes damaged only if it wants to know whether
    // lines were left out.
    std::vector<std::string> readFresh(bool* damaged = nullptr) const { return AppendLog(path()).read(damaged); }

    TempDir dir;
};

TEST_F(AppendLogTest, LinesReadBackInOrderAfterReopeningAndAfterClearing) {
    {
        AppendLog log(path());
        EXPECT_TRUE(readFresh().empty());  // no file yet
        ASSERT_TRUE(log.append(R"({"push":1})"));
        ASSERT_TRUE(log.append(""));
        ASSERT_TRUE(log.sync());
    }
    AppendLog again(path());
    ASSERT_TRUE(again.append("third, after reopening"));
    LogCapture logs;
    // Starts true, so the check below passes only if the read itself sets it to false.
    bool damaged = true;
    EXPECT_EQ(readFresh(&damaged), (std::vector<std::string>{R"({"push":1})", "", "third, after reopening"}));
    EXPECT_FALSE(damaged);
    EXPECT_TRUE(logs.lines.empty());
    ASSERT_TRUE(again.clear());
    EXPECT_TRUE(readFresh().empty());
    ASSERT_TRUE(again.append("after clearing"));
    EXPECT_EQ(readFresh(), std::vector<std::string>{"after clearing"});
}

TEST_F(AppendLogTest, TornOrAlteredLinesAreLeftOutAndEveryOtherLineKept) {
    {
        AppendLog log(path());
        ASSERT_TRUE(log.append("one"));
        ASSERT_TRUE(log.append("two"));
        ASSERT_TRUE(log.append("three"));
    }
    const std::string intact = ReadBytes(path());
    // Nine bytes come before a line's text: eight checksum digits and a separator. So twoAt - 9 is
    // where the second line begins, and the garbage case puts its junk there without touching
    // either neighbour.
    const size_t twoAt = intact.find("two");
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> kept;
    };
    std::string altered = intact;
    // The stored checksum still belongs to "two", so "Two" no longer matches it.
    altered[twoAt] = 'T';
    const Case cases[] = {
        {"the last append cut short", intact.substr(0, intact.size() - 3), {"one", "two"}},
        {"only part of a checksum", intact + "0a1", {"one", "two", "three"}},
        {"a changed byte", altered, {"one", "three"}},
        {"garbage between lines", intact.substr(0, twoAt - 9) + "\x01\xff junk\n" + intact.substr(twoAt - 9), {"one", "two", "three"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(path(), c.bytes);
        LogCapture logs;
        bool damaged = false;
        EXPECT_EQ(readFresh(&damaged), c.kept);
        EXPECT_TRUE(damaged);
        ASSERT_EQ(logs.lines.size(), 1u);
        EXPECT_NE(logs.lines[0].find("damaged"), std::string::npos);
    }
}

TEST_F(AppendLogTest, AnAppendAfterATornTailStartsOnItsOwnLine) {
    WriteBytes(path(), "0123abcd half a li");  // what a crash mid-append leaves
    AppendLog log(path());
    LogCapture logs;
    EXPECT_FALSE(log.append("two\nlines"));  // refused, logged
    EXPECT_EQ(logs.lines.size(), 1u);
    // The torn bytes have no newline of their own. Without a line break put in first, "whole"
    // would be glued to them and lost with them.
    ASSERT_TRUE(log.append("whole"));
    ASSERT_TRUE(log.append("and the next"));
    logs.lines.clear();
    EXPECT_EQ(readFresh(), (std::vector<std::string>{"whole", "and the next"}));
    EXPECT_EQ(logs.lines.size(), 1u);  // the torn bytes, left out
}

// A FIFO where the journal goes once blocked the launch on opening it for reading or appending.
TEST_F(AppendLogTest, AJournalThatIsNoFileIsRefusedWithoutBlocking) {
    // With nobody at the other end, a plain blocking open of a FIFO waits, so a regression here
    // shows as a hang.
    ASSERT_EQ(::mkfifo(path().c_str(), 0600), 0);
    LogCapture logs;
    AppendLog log(path());
    EXPECT_TRUE(log.read().empty());
    EXPECT_FALSE(log.append("line"));
    ASSERT_EQ(logs.lines.size(), 2u);
    EXPECT_NE(logs.lines[0].find("cannot be read (it is a FIFO"), std::string::npos) << logs.lines[0];
    EXPECT_NE(logs.lines[1].find("not a regular file"), std::string::npos) << logs.lines[1];
}

// The web page writes its data folder back to the browser only when told; a synced line must tell it.
TEST_F(AppendLogTest, ASyncOfNewLinesTellsTheHostOnceAndAnIdleSyncDoesNot) {
    std::vector<std::string> told;
    setDurableWriteListener([&told](const std::string& written) { told.push_back(written); });
    AppendLog log(path());
    EXPECT_TRUE(log.sync());
    EXPECT_TRUE(log.append("one"));
    EXPECT_TRUE(log.append("two"));
    EXPECT_TRUE(log.sync());
    EXPECT_TRUE(log.sync());
    // The listener holds a reference to the local vector, so it has to go before the test returns.
    // A failing ASSERT above would return early and leave it installed; EXPECT carries on to this
    // line.
    setDurableWriteListener({});
    EXPECT_EQ(told, std::vector<std::string>{path()});
}

}  // namespace
}  // namespace eng
