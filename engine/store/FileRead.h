#pragma once
#include <cstddef>
#include <string>

namespace eng {

// Files larger than this are refused unless a reader asks for another cap.
constexpr std::size_t kMaxFileBytes = std::size_t(32) << 20;

// The whole content of one file, read with a size cap, so that a huge file, a device (a link to /dev/zero), a
// directory or a FIFO where a file is expected is a clear problem instead of an endless read, an abort or a hang.
struct FileRead {
    enum class Status { Read, Missing, Refused };
    Status status = Status::Missing;
    std::string text;     // when Read
    std::string problem;  // when Refused: what is wrong, phrased to follow the file's path ("is larger than 32 MB")

    bool ok() const { return status == Status::Read; }
    // "<path> <problem>", or "<path> does not exist", for messages.
    std::string describe(const std::string& path) const;

    // Only regular files are read: anything else, or a file over `maxBytes`, is Refused without blocking.
    static FileRead of(const std::string& path, std::size_t maxBytes = kMaxFileBytes);
};

}  // namespace eng
