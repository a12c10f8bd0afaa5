/*
 * Reads a whole regular file into memory and turns failed system calls into a status with a
 * message. The descriptor is opened first and then checked with fstat, so the type and size
 * examined belong to the very file that is read, even if the path is replaced meanwhile. A missing
 * file is kept apart from a refused one, which lets callers treat absence as normal. Each return
 * after a successful open closes the descriptor first.
 */
#include "engine/store/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {
namespace {

// Whole multiples of 1048576 print in MB: 33554432 gives "32 MB", while 1000 gives "1000 bytes".
std::string SizeText(std::size_t bytes) {
    if (bytes >= (std::size_t(1) << 20) && bytes % (std::size_t(1) << 20) == 0) {
        return std::to_string(bytes >> 20) + " MB";
    }
    return std::to_string(bytes) + " bytes";
}

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "cannot be read (it is a directory)";
    if (S_ISFIFO(mode)) return "cannot be read (it is a FIFO, not a file)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "cannot be read (it is a device, not a file)";
    return "cannot be read (it is not a regular file)";
}

FileRead Refuse(std::string problem) {
    FileRead read;
    read.status = FileRead::Status::Refused;
    read.problem = std::move(problem);
    return read;
}

std::string ErrnoProblem(int error) { return std::string("cannot be read (") + std::strerror(error) + ")"; }

}  // namespace

std::string FileRead::describe(const std::string& path) const {
    switch (status) {
        case Status::Read: return path + " was read";
        case Status::Missing: return path + " does not exist";
        case Status::Refused: break;
    }
    return path + " " + problem;
}

FileRead FileRead::of(const std::string& path, std::size_t maxBytes) {
    // Non-blocking, so that opening a FIFO with no writer returns at once; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A default FileRead is already Missing; other open errors, such as denied permission, are
        // Refused.
        if (errno == ENOENT) return FileRead{};
        return Refuse(ErrnoProblem(errno));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // close may overwrite errno, so it is saved first.
        const int error = errno;
        ::close(fd);
        return Refuse(ErrnoProblem(error));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return Refuse(KindOf(info.st_mode));
    }
    const std::string tooLarge = "is larger than " + SizeText(maxBytes);
    if (info.st_size > 0 && static_cast<unsigned long long>(info.st_size) > maxBytes) {
        ::close(fd);
        return Refuse(tooLarge);
    }
    FileRead read;
    read.status = Status::Read;
    read.text.reserve(static_cast<std::size_t>(info.st_size));
    // Files whose size is not known up front (some /proc files) or that grow meanwhile still stop at the cap.
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data came, so nothing is lost by retrying.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            return Refuse(ErrnoProblem(error));
        }
        if (got == 0) break;
        // Tested before appending, so the text never exceeds the cap; exactly maxBytes bytes still
        // pass.
        if (read.text.size() + static_cast<std::size_t>(got) > maxBytes) {
            ::close(fd);
            return Refuse(tooLarge);
        }
        read.text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return read;
}

}  // namespace eng
