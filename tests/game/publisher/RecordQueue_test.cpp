/*
 * Checks that a bounded queue of JSON records survives restarts, where its content lives in a
 * whole document plus a journal file of appended changes. Each test fills the queue in an inner
 * scope, so that it is destroyed before another one opens the same folder and must rebuild itself
 * from disk. Ids and the "n" field of the records are then compared from front to back, and
 * captured log lines show whether a load or an overflow was reported.
 */
#include "game/publisher/RecordQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/store/FileStore.h"
#include "tests/engine/store/StoreTestSupport.h"

namespace {

using eng::store_test::LogCapture;
using eng::store_test::ReadBytes;
using eng::store_test::TempDir;
using eng::store_test::WriteBytes;

constexpr const char* kDoc = "analytics-events";

std::vector<uint64_t> idsOf(const RecordQueue& q) {
    std::vector<uint64_t> ids;
    for (const auto& e : q.front(q.size())) ids.push_back(e.id);
    return ids;
}

std::vector<int> valuesOf(const RecordQueue& q) {
    std::vector<int> values;
    // A record without "n" would show up as -1, a number the tests never push.
    for (const auto& e : q.front(q.size())) values.push_back(e.record.value("n", -1));
    return values;
}

class RecordQueueTest : public ::testing::Test {
protected:
    std::string journal() const { return dir.file(std::string(kDoc) + ".journal"); }
    TempDir dir;
};

TEST_F(RecordQueueTest, AQueueStoredWholeAsBeforeStillLoadsAndGrows) {
    // Only the whole document exists here, with no journal beside it. Its nextId of 8 must be
    // honoured, so the push below gets id 8 after 6 and 7.
    eng::FileStore(dir.path()).write(kDoc, R"({"nextId":8,"records":[{"id":6,"record":{"n":6}},{"id":7,"record":{"n":7}}]})");
    {
        RecordQueue q(dir.path(), kDoc, 10);
        EXPECT_EQ(idsOf(q), (std::vector<uint64_t>{6, 7}));
        q.push({{"n", 8}});
    }
    RecordQueue again(dir.path(), kDoc, 10);
    EXPECT_EQ(idsOf(again), (std::vector<uint64_t>{6, 7, 8}));
    EXPECT_EQ(valuesOf(again), (std::vector<int>{6, 7, 8}));
}

TEST_F(RecordQueueTest, PushesAndRemovesAreAppendedAndReplayedAfterARestart) {
    {
        RecordQueue q(dir.path(), kDoc, 100);
        for (int n = 1; n <= 4; ++n) q.push({{"n", n}});
        // Id 99 was never given out: removing it must neither fail nor disturb the others, so 2
        // and 4 remain.
        q.remove({1, 3, 99});
        q.sync();
        EXPECT_EQ(eng::FileStore(dir.path()).read(kDoc), std::nullopt);  // nothing rewritten whole yet
    }
    LogCapture logs;
    RecordQueue again(dir.path(), kDoc, 100);
    EXPECT_EQ(valuesOf(again), (std::vector<int>{2, 4}));
    again.push({{"n", 5}});
    EXPECT_EQ(idsOf(again), (std::vector<uint64_t>{2, 4, 5}));  // ids go on where they stopped
    EXPECT_TRUE(logs.lines.empty());
}

TEST_F(RecordQueueTest, ATornLastAppendLosesOnlyThatRecord) {
    {
        RecordQueue q(dir.path(), kDoc, 100);
        for (int n = 1; n <= 3; ++n) q.push({{"n", n}});
    }
    const std::string bytes = ReadBytes(journal());
    // Cutting five bytes leaves the last append, record 3, incomplete, while 1 and 2 stay whole.
    WriteBytes(journal(), bytes.substr(0, bytes.size() - 5));
    LogCapture logs;
    {
        RecordQueue q(dir.path(), kDoc, 100);
        EXPECT_EQ(valuesOf(q), (std::vector<int>{1, 2}));
        EXPECT_EQ(logs.lines.size(), 1u);
        // This append follows the damaged tail. If it were joined to the leftover fragment, record
        // 4 would be unreadable at the next opening.
        q.push({{"n", 4}});
    }
    RecordQueue again(dir.path(), kDoc, 100);
    EXPECT_EQ(valuesOf(again), (std::vector<int>{1, 2, 4}));
}

TEST_F(RecordQueueTest, AFoldCutShortBeforeTheJournalWasEmptiedChangesNothing) {
    {
        RecordQueue q(dir.path(), kDoc, 100);
        for (int n = 1; n <= 3; ++n) q.push({{"n", n}});
        q.remove({2});
    }
    const std::string journalBefore = ReadBytes(journal());
    { RecordQueue folds(dir.path(), kDoc, 100); }  // opening folds the journal into the document
    // The document already holds 1 and 3, and the restored journal pushes 1 to 3 and removes 2
    // once more. Replay must therefore go by id, or records would appear twice or 2 would return.
    WriteBytes(journal(), journalBefore);           // as if emptying it never happened
    RecordQueue again(dir.path(), kDoc, 100);
    EXPECT_EQ(idsOf(again), (std::vector<uint64_t>{1, 3}));
}

TEST_F(RecordQueueTest, TheLimitHoldsLiveAndOnReplayAndTheJournalIsFoldedAfterFourLimits) {
    LogCapture logs;
    size_t longest = 0;
    {
        RecordQueue q(dir.path(), kDoc, 3);
        for (int n = 1; n <= 30; ++n) {
            q.push({{"n", n}});
            longest = std::max(longest, ReadBytes(journal()).size());
        }
        EXPECT_EQ(valuesOf(q), (std::vector<int>{28, 29, 30}));
    }
    // Thirty pushes into a queue of three drop 27 records, the oldest first. The count is taken
    // before the queue is opened again.
    EXPECT_EQ(logs.lines.size(), 27u);  // one per dropped record
    EXPECT_LT(longest, 12 * 40u);         // never more than 12 short lines
    RecordQueue again(dir.path(), kDoc, 3);
    EXPECT_EQ(valuesOf(again), (std::vector<int>{28, 29, 30}));
    // A lower limit applies to stored records too: of 28, 29 and 30 the oldest goes.
    RecordQueue smaller(dir.path(), kDoc, 2);
    EXPECT_EQ(valuesOf(smaller), (std::vector<int>{29, 30}));
}

}  // namespace
