/*
 * Stores text lines in a file, each behind its own checksum, and gives back the lines that still
 * match. The append handle is opened at the first append and kept until a failed write, clear or
 * the destructor closes it, while read goes through the path and needs no open handle. A flag
 * shared by openForAppend and append records that the file may end in the middle of a line, so
 * that the next line begins with a newline.
 */
#include "engine/store/AppendLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/store/Crc32.h"
#include "engine/store/DurableWrites.h"
#include "engine/store/FileRead.h"

namespace eng {
namespace {

// On disk the digits are followed by one space, so a line's text starts at its tenth byte.
constexpr std::size_t kCrcDigits = 8;

std::string errnoText() { return std::strerror(errno); }

// A new file's name survives power loss once its directory has been synced (not possible on the web).
void syncDirectoryOf(const std::string& path) {
#if !defined(__EMSCRIPTEN__)
    const std::size_t slash = path.find_last_of('/');
    // A path without a slash lies in the working directory, so "queue.log" gives "." and
    // "data/queue.log" gives "data".
    const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash);
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
#else
    (void)path;
#endif
}

}  // namespace

AppendLog::AppendLog(std::string path) : path_(std::move(path)) {}

AppendLog::~AppendLog() {
    // Must come before close, because sync does nothing once the handle is gone.
    sync();
    close();
}

void AppendLog::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

std::vector<std::string> AppendLog::read(bool* damaged) const {
    std::vector<std::string> lines;
    if (damaged) *damaged = false;
    // When the file cannot be read the result is empty and `damaged` stays false; only a refusal
    // is logged.
    FileRead read = FileRead::of(path_);
    if (!read.ok()) {
        if (read.status == FileRead::Status::Refused) log("AppendLog: '" + path_ + "' " + read.problem);
        return lines;
    }
    const std::string bytes = std::move(read.text);
    std::size_t start = 0;
    std::size_t skipped = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const bool ended = end != std::string::npos;
        if (!ended) end = bytes.size();
        std::uint32_t stored = 0;
        // The length check comes first, so the byte where the space belongs is looked at only if
        // the line reaches that far. The shortest valid line is "00000000 ", an empty text whose
        // checksum is 0.
        const bool framed = ended && end >= start + kCrcDigits + 1 && bytes[start + kCrcDigits] == ' ' &&
                            parseCrcHex(std::string_view(bytes).substr(start, kCrcDigits), stored);
        std::string text = framed ? bytes.substr(start + kCrcDigits + 1, end - start - kCrcDigits - 1) : std::string();
        // An empty line is passed over without counting as damage. One appears when a write failed
        // before any byte reached the file and the next append still put its newline first.
        if (framed && crc32(text) == stored) {
            lines.push_back(std::move(text));
        } else if (end > start) {
            ++skipped;
        }
        // For a last line without a newline `end` is the file size, so this steps past it and ends
        // the loop.
        start = end + 1;
    }
    if (skipped > 0) {
        log("AppendLog: '" + path_ + "' has " + std::to_string(skipped) +
            " damaged line(s) (an interrupted append); left out, the other lines are kept");
        if (damaged) *damaged = true;
    }
    return lines;
}

bool AppendLog::openForAppend() {
    if (file_) return true;
    // Opening a FIFO would block and a directory cannot take lines: only a regular file (or none) is used.
    struct stat info {};
    if (::stat(path_.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        log("AppendLog: cannot append to '" + path_ + "' (it is not a regular file)");
        return false;
    }
    // A file left ending mid-line (a crash during an append) gets its next line on a fresh one.
    if (std::FILE* existing = std::fopen(path_.c_str(), "rb")) {
        // Seeking back one byte fails on an empty file, so an empty file does not set the flag.
        if (std::fseek(existing, -1, SEEK_END) == 0 && std::fgetc(existing) != '\n') torn_ = true;
        std::fclose(existing);
    }
    file_ = std::fopen(path_.c_str(), "ab");
    if (!file_) log("AppendLog: cannot open '" + path_ + "' for appending (" + errnoText() + ")");
    return file_ != nullptr;
}

bool AppendLog::append(const std::string& text) {
    if (text.find('\n') != std::string::npos) {
        log("AppendLog: a line for '" + path_ + "' holds a newline; not appended");
        return false;
    }
    if (!openForAppend()) return false;
    // The leading newline closes the torn fragment, so read loses that fragment alone and not this
    // line with it.
    const std::string line = std::string(torn_ ? "\n" : "") + crcHex(crc32(text)) + " " + text + "\n";
    // One write per line, handed over at once: what a crash of the program can tear is this line only.
    const bool ok = std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fflush(file_) == 0;
    if (!ok) {
        log("AppendLog: cannot append to '" + path_ + "' (" + errnoText() + ")");
        close();  // reopened next time, after whatever was torn
        torn_ = true;
        return false;
    }
    torn_ = false;
    unsynced_ = true;
    return true;
}

bool AppendLog::sync() {
    if (!file_ || !unsynced_) return true;
    // append has already flushed the stream's buffer, so fsync covers every line written through
    // this handle. On failure `unsynced_` stays set, and a later call with the file still open
    // tries again.
    if (::fsync(fileno(file_)) != 0) {
        log("AppendLog: cannot sync '" + path_ + "' (" + errnoText() + ")");
        return false;
    }
    if (!entrySynced_) syncDirectoryOf(path_);
    entrySynced_ = true;
    unsynced_ = false;
    notifyDurableWrite(path_);
    return true;
}

bool AppendLog::clear() {
    // The append handle goes first, so the next append opens the emptied file afresh and looks at
    // its ending again.
    close();
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    if (!file) {
        log("AppendLog: cannot empty '" + path_ + "' (" + errnoText() + ")");
        return false;
    }
    const bool ok = ::fsync(fileno(file)) == 0;
    std::fclose(file);
    unsynced_ = false;
    torn_ = false;
    return ok;
}

}  // namespace eng
