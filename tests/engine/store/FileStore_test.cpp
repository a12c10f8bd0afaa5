/*
 * Checks a document store that keeps two copies of a document, so that a crash or damage costs at
 * most the newest version. A write goes to a temp file, the current copy becomes the last good
 * one, and the temp file is renamed into place. A read verifies the current copy's header, length
 * and checksum and falls back to the last good copy, logging why. The tests stage interrupted or
 * damaged states by editing those files directly, then read through a new FileStore and count the
 * log lines.
 */
#include "engine/store/FileStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <string>

#include "tests/engine/store/StoreTestSupport.h"

namespace eng {
namespace {

using store_test::LogCapture;
using store_test::ReadBytes;
using store_test::TempDir;
using store_test::WriteBytes;

class FileStoreTest : public ::testing::Test {
protected:
    std::string MainPath() const { return dir.file("doc"); }
    std::string BackupPath() const { return dir.file("doc.bak"); }
    std::string TempPath() const { return dir.file("doc.tmp"); }

    // Two complete writes: the current copy holds "second", the last good copy "first".
    void WriteTwoVersions() {
        // A failing ASSERT in a helper returns from the helper only; the calling test goes on.
        ASSERT_TRUE(store.write("doc", "first"));
        ASSERT_TRUE(store.write("doc", "second"));
    }

    // A new store knows nothing of earlier writes, so the result comes from the files alone, as
    // after a restart.
    std::optional<std::string> ReadFresh() const { return FileStore(dir.path()).read("doc"); }

    TempDir dir;
    // Has to stay below dir: members are built in order of declaration, and this one needs the
    // path.
    FileStore store{dir.path()};
};

TEST_F(FileStoreTest, PayloadsRoundTripThroughAFreshStore) {
    // The length is explicit so that the null byte and what follows it are part of the payload.
    const std::string binary("line one\nline two\n\0\xff\x01 end", 24);
    const std::string cases[] = {"", "x", R"({"SceneSaved":3})", binary, std::string(200000, 'q')};
    for (const std::string& payload : cases) {
        LogCapture logs;
        ASSERT_TRUE(store.write("doc", payload));
        const auto loaded = ReadFresh();
        // An empty payload must come back as a present, empty string. No value at all would mean
        // that the document is absent.
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(*loaded, payload);
        EXPECT_TRUE(logs.lines.empty());
    }
}

TEST_F(FileStoreTest, MissingDocumentIsAbsentWithoutComplaint) {
    LogCapture logs;
    EXPECT_FALSE(store.read("doc").has_value());
    // A data directory that does not exist yet is an ordinary first launch, not an error.
    EXPECT_FALSE(FileStore(dir.file("not/yet/created")).read("doc").has_value());
    EXPECT_TRUE(logs.lines.empty());
}

TEST_F(FileStoreTest, WriteCreatesTheDataDirectoryAndLeavesNoTempFile) {
    FileStore nested(dir.file("a/b/c"));
    ASSERT_TRUE(nested.write("doc", "payload"));
    EXPECT_EQ(nested.read("doc"), "payload");
    EXPECT_FALSE(std::filesystem::exists(dir.file("a/b/c/doc.tmp")));
}

TEST_F(FileStoreTest, StoredFileIsTheDocumentedHeaderThenThePayload) {
    // The header is a tag, the format version, the checksum and the payload length in bytes, ended
    // by a newline. Later cases damage it by offset: the version sits at bytes 6 and 7, the
    // checksum starts at byte 9.
    ASSERT_TRUE(store.write("doc", "123456789"));
    // CRC-32 of "123456789" is the standard check value cbf43926.
    EXPECT_EQ(ReadBytes(MainPath()), "STORE v1 cbf43926 9\n123456789");
}

TEST_F(FileStoreTest, LastGoodCopyIsThePreviousVersion) {
    WriteTwoVersions();
    ASSERT_TRUE(store.write("doc", "third"));
    EXPECT_EQ(ReadFresh(), "third");
    // Only one older version is kept, so "first" is gone by now. The backup is a full stored file,
    // header included, and can be verified like the current copy.
    EXPECT_EQ(ReadBytes(BackupPath()), FileStore::encode("second"));
}

// A crash while "second" was being written, after "first" had been written completely.
struct CrashCase {
    const char* name;
    // Turns the files of a finished write of "first" into what the crash would have left on disk.
    std::function<void(const std::string& main, const std::string& backup, const std::string& temp)> leaveBehind;
    // Lines logged by the first read after the crash: 0 while the current copy is intact, since a
    // stray temp file is no concern of a reader, and 1 when the read has to fall back.
    std::size_t logLines;
};

TEST_F(FileStoreTest, CrashMidWriteLosesNothingWrittenBefore) {
    // These are 26 bytes, a 20-byte header and 6 of payload. Half of them, 13, ends inside the
    // checksum; cutting off 3 leaves a whole header that promises 6 bytes with only "sec" behind
    // it.
    const std::string interrupted = FileStore::encode("second");
    const CrashCase cases[] = {
        {"temp file cut short",
         [&](auto&, auto&, auto& temp) { WriteBytes(temp, interrupted.substr(0, interrupted.size() / 2)); }, 0},
        {"temp file holding only a header",
         [&](auto&, auto&, auto& temp) { WriteBytes(temp, interrupted.substr(0, interrupted.find('\n') + 1)); }, 0},
        {"current copy moved aside, temp complete but not yet renamed",
         [&](auto& main, auto& backup, auto& temp) {
             // The rename replaces the backup holding "zero" with "first" and leaves no current
             // copy. The temp file is complete, yet the read is still expected to give "first":
             // temp files are not picked up.
             std::rename(main.c_str(), backup.c_str());
             WriteBytes(temp, interrupted);
         },
         1},
        {"renamed before its data reached the disk: empty current copy",
         [&](auto& main, auto& backup, auto&) {
             std::rename(main.c_str(), backup.c_str());
             WriteBytes(main, "");
         },
         1},
        {"renamed before its data reached the disk: truncated current copy",
         [&](auto& main, auto& backup, auto&) {
             std::rename(main.c_str(), backup.c_str());
             WriteBytes(main, interrupted.substr(0, interrupted.size() - 3));
         },
         1},
    };
    for (const CrashCase& crash : cases) {
        SCOPED_TRACE(crash.name);
        TempDir scratch;
        FileStore crashed(scratch.path());
        // An older version goes in first so that a backup already exists. In the two temp file
        // cases it still holds "zero" when the crash is staged.
        ASSERT_TRUE(crashed.write("doc", "zero"));
        ASSERT_TRUE(crashed.write("doc", "first"));
        crash.leaveBehind(scratch.file("doc"), scratch.file("doc.bak"), scratch.file("doc.tmp"));
        {
            LogCapture logs;
            EXPECT_EQ(FileStore(scratch.path()).read("doc"), "first");
            EXPECT_EQ(logs.lines.size(), crash.logLines);
        }

        // The next write after the restart succeeds and must keep "first" as the last good copy, never the
        // damaged leftovers: corrupting the new current copy still finds "first".
        LogCapture logs;
        // Where the current copy is intact, "first" moves from there to the backup. Where it is
        // missing or damaged, "first" is already the backup, and moving the current copy over it
        // would destroy the only good one.
        ASSERT_TRUE(crashed.write("doc", "third"));
        EXPECT_EQ(FileStore(scratch.path()).read("doc"), "third");
        WriteBytes(scratch.file("doc"), "garbage");
        EXPECT_EQ(FileStore(scratch.path()).read("doc"), "first");
    }
}

struct CorruptionCase {
    const char* name;
    std::function<void(std::string& bytes)> damage;
    const char* complaint;
};

TEST_F(FileStoreTest, DamagedCurrentCopyIsReportedOnceAndTheLastGoodCopyLoads) {
    // The stored bytes end in "second" with a length of 6. The byte flip turns its "n" into "N" at
    // the same length, so only the checksum can tell. One byte fewer or more contradicts the
    // length instead, which gives a different complaint.
    const CorruptionCase cases[] = {
        {"flipped payload byte", [](std::string& b) { b[b.size() - 2] ^= 0x20; }, "checksum mismatch"},
        {"flipped checksum digit", [](std::string& b) { b[9] = b[9] == '0' ? '1' : '0'; }, "checksum mismatch"},
        {"payload cut short", [](std::string& b) { b.pop_back(); }, "truncated"},
        {"extra byte after payload", [](std::string& b) { b += 'x'; }, "unexpected bytes"},
        {"newer format version", [](std::string& b) { b.replace(6, 2, "v2"); }, "unsupported format version v2"},
        {"header overwritten", [](std::string& b) { b.replace(0, 5, "XXXXX"); }, "no valid header"},
        {"no header at all", [](std::string& b) { b = "second"; }, "no valid header"},
        {"empty file", [](std::string& b) { b.clear(); }, "is empty"},
    };
    for (const CorruptionCase& corruption : cases) {
        SCOPED_TRACE(corruption.name);
        TempDir scratch;
        FileStore damaged(scratch.path());
        ASSERT_TRUE(damaged.write("doc", "first"));
        ASSERT_TRUE(damaged.write("doc", "second"));
        std::string bytes = ReadBytes(scratch.file("doc"));
        corruption.damage(bytes);
        WriteBytes(scratch.file("doc"), bytes);

        LogCapture logs;
        EXPECT_EQ(FileStore(scratch.path()).read("doc"), "first");
        ASSERT_EQ(logs.lines.size(), 1u);
        // The closing quote matters: without it the path would also match a message about
        // "doc.bak".
        EXPECT_NE(logs.lines[0].find(scratch.file("doc") + "'"), std::string::npos) << logs.lines[0];
        EXPECT_NE(logs.lines[0].find(corruption.complaint), std::string::npos) << logs.lines[0];
    }
}

TEST_F(FileStoreTest, BothCopiesDamagedMeansNoData) {
    WriteTwoVersions();
    // The lengths 6 and 5 fit their payloads, so only the checksum can give the damage away.
    WriteBytes(MainPath(), "STORE v1 00000000 6\nsecond");
    WriteBytes(BackupPath(), "STORE v1 00000000 5\nfirst");
    LogCapture logs;
    EXPECT_FALSE(ReadFresh().has_value());
    // The current copy is tried first, and its complaint comes before the backup's.
    ASSERT_EQ(logs.lines.size(), 2u);
    EXPECT_NE(logs.lines[0].find("'" + MainPath() + "' is corrupt"), std::string::npos) << logs.lines[0];
    EXPECT_NE(logs.lines[1].find("'" + BackupPath() + "' is corrupt"), std::string::npos) << logs.lines[1];
}

TEST_F(FileStoreTest, DamagedOnlyCopyMeansNoData) {
    // A single write has no previous version to keep, so there is nothing to fall back to.
    ASSERT_TRUE(store.write("doc", "only"));
    WriteBytes(MainPath(), ReadBytes(MainPath()) + "!");
    LogCapture logs;
    EXPECT_FALSE(ReadFresh().has_value());
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find("no last good copy"), std::string::npos) << logs.lines[0];
}

TEST_F(FileStoreTest, DataDirectoryBlockedByAFileFailsLoudlyAndReadsNothing) {
    WriteBytes(dir.file("blocker"), "not a directory");
    // A directory cannot be created below a regular file, whatever the user's rights.
    FileStore blocked(dir.file("blocker/data"));
    LogCapture logs;
    EXPECT_FALSE(blocked.write("doc", "payload"));
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find(dir.file("blocker/data/doc")), std::string::npos) << logs.lines[0];

    logs.lines.clear();
    // Unlike a directory that is merely absent, a blocked one is reported on reading too.
    EXPECT_FALSE(blocked.read("doc").has_value());
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find("cannot be read"), std::string::npos) << logs.lines[0];
}

TEST_F(FileStoreTest, UnreadableCurrentCopyFallsBackAndAFailedWriteKeepsTheOldCopies) {
    WriteTwoVersions();
    std::filesystem::remove(MainPath());
    std::filesystem::create_directory(MainPath());  // reading or replacing it now fails
    LogCapture logs;
    // The new bytes can be written to the temp file, but a file cannot be renamed over a
    // directory. The failure must remove the temp file and leave "first" in the backup, which the
    // read below relies on.
    EXPECT_FALSE(store.write("doc", "third"));
    EXPECT_FALSE(std::filesystem::exists(TempPath()));
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find("could not save"), std::string::npos) << logs.lines[0];

    logs.lines.clear();
    EXPECT_EQ(ReadFresh(), "first");
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find("'" + MainPath() + "' cannot be read"), std::string::npos) << logs.lines[0];
}

// A FIFO or a link to /dev/zero in the data folder once hung or filled memory on every launch.
TEST_F(FileStoreTest, ACurrentCopyThatIsNoFileIsDamagedAndTheLastGoodCopyServes) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"link to /dev/zero", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTwoVersions();
        std::filesystem::remove(MainPath());
        c.make(MainPath());
        LogCapture logs;
        EXPECT_EQ(ReadFresh(), "first");
        ASSERT_EQ(logs.lines.size(), 1u);
        EXPECT_NE(logs.lines[0].find("'" + MainPath() + "' cannot be read (it is a"), std::string::npos)
            << logs.lines[0];
        // The cases share the fixture's folder, so both copies go before the next round writes its
        // own two versions.
        std::filesystem::remove(MainPath());
        std::filesystem::remove(BackupPath());
    }
}

TEST_F(FileStoreTest, AWriteIsNotBlockedByAFifoLeftWhereItsTempFileGoes) {
    // Opening a FIFO for writing waits for a reader, so writing straight into this leftover would
    // hang.
    ASSERT_EQ(::mkfifo(TempPath().c_str(), 0600), 0);
    ASSERT_TRUE(store.write("doc", "payload"));
    EXPECT_EQ(ReadFresh(), "payload");
    EXPECT_FALSE(std::filesystem::exists(TempPath()));
}

TEST_F(FileStoreTest, NamesThatWouldLeaveTheDataDirectoryAreRefused) {
    for (const char* name : {"", "../doc", "a/b", ".hidden", "sp ace"}) {
        SCOPED_TRACE(name);
        LogCapture logs;
        EXPECT_FALSE(store.write(name, "payload"));
        EXPECT_FALSE(store.read(name).has_value());
        // One line for the write and one for the read: a refused name is logged even on reading,
        // where a missing document stays silent.
        EXPECT_EQ(logs.lines.size(), 2u);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace eng
