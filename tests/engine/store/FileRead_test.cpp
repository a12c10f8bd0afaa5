/*
 * Checks that reading a path ends in one of three ways: the whole content, Missing, or Refused
 * with a reason fit for a message. Real directories, FIFOs, devices and oversized files are set up
 * in a temporary folder, and the size cap is tried on both sides of its limit.
 */
#include "engine/store/FileRead.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/engine/store/StoreTestSupport.h"

namespace eng {
namespace {

using store_test::TempDir;
using store_test::WriteBytes;

TEST(FileReadTest, RegularFilesReadWholeAndMissingOnesAreMissing) {
    TempDir dir;
    // The length is given because a plain C string would end at the null byte, leaving only "a" of
    // the five bytes.
    const std::string binary("a\0b\nc", 5);
    WriteBytes(dir.file("doc"), binary);
    WriteBytes(dir.file("empty"), "");
    const FileRead doc = FileRead::of(dir.file("doc"));
    EXPECT_TRUE(doc.ok());
    EXPECT_EQ(doc.text, binary);
    EXPECT_TRUE(FileRead::of(dir.file("empty")).ok());
    EXPECT_EQ(FileRead::of(dir.file("absent")).status, FileRead::Status::Missing);
}

// Each of these once read forever, aborted or blocked; now each is refused at once with a reason.
TEST(FileReadTest, WhatIsNoFileOrTooLargeIsRefusedWithAReason) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("folder"));
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    // The link is followed, so the refusal has to name the device behind it. Reading /dev/zero
    // would never reach an end.
    std::filesystem::create_symlink("/dev/zero", dir.file("zeros"));
    WriteBytes(dir.file("big"), std::string(2000, 'x'));
    struct Case {
        std::string path;
        std::size_t cap;
        const char* problem;
    } cases[] = {
        {dir.file("folder"), kMaxFileBytes, "cannot be read (it is a directory)"},
        {dir.file("fifo"), kMaxFileBytes, "cannot be read (it is a FIFO, not a file)"},
        {dir.file("zeros"), kMaxFileBytes, "cannot be read (it is a device, not a file)"},
        {dir.file("big"), 1999, "is larger than 1999 bytes"},
        // Its size is not known up front (0), so the cap stops the read itself.
        {"/proc/self/maps", 10, "is larger than 10 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const FileRead read = FileRead::of(c.path, c.cap);
        EXPECT_EQ(read.status, FileRead::Status::Refused);
        EXPECT_EQ(read.problem, c.problem);
        // Holds for the /proc case too, where the cap is hit during the read: no partial text is
        // handed out.
        EXPECT_TRUE(read.text.empty());
        EXPECT_EQ(read.describe(c.path), c.path + " " + c.problem);
    }
    EXPECT_TRUE(FileRead::of(dir.file("big"), 2000).ok()) << "the cap itself is allowed";
}

TEST(FileReadTest, AFileWithoutReadPermissionSaysWhy) {
    // Root is not held back by the mode bits, so the chmod below would refuse nothing.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads everything";
    TempDir dir;
    WriteBytes(dir.file("secret"), "x");
    ::chmod(dir.file("secret").c_str(), 0);
    const FileRead read = FileRead::of(dir.file("secret"));
    EXPECT_EQ(read.status, FileRead::Status::Refused);
    EXPECT_EQ(read.problem, "cannot be read (Permission denied)");
}

}  // namespace
}  // namespace eng
