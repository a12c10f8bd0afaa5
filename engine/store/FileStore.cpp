/*
 * Stores each document as a header with checksum and length followed by the payload, and replaces
 * it through a temporary file and renames. A write syncs the new bytes first, moves a verified
 * current copy to the backup name, then moves the new one into place. A read takes the current
 * copy if it passes all checks and otherwise falls back to the backup. No lock is taken and the
 * temporary name is fixed per document, so two writes of one document must not overlap.
 */
#include "engine/store/FileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/Crc32.h"
#include "engine/store/DataDir.h"
#include "engine/store/FileRead.h"

namespace eng {
namespace {

constexpr const char* kMagic = "STORE";
constexpr int kFormatVersion = 1;
constexpr std::size_t kMaxHeaderLength = 64;

// What was found in one copy of a document.
struct Copy {
    enum class State { Intact, Missing, Damaged };
    State state = State::Missing;
    std::string payload;  // valid when Intact
    std::string problem;  // when Damaged: what is wrong, phrased to follow the file name
};

// Accepts digits only, no sign or spaces. The limit of 15 digits keeps the value below 10^15,
// within a 64-bit size_t. "42" runs 0, 4, 42. On false, `value` may hold a partial result, such as
// 12 after "12x".
bool parseDecimal(const std::string& text, std::size_t& value) {
    if (text.empty() || text.size() > 15) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return true;
}

std::vector<std::string> splitOnSpaces(const std::string& line) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The <= lets a trailing space yield an empty last part, and a doubled space yields an empty
    // one between, so a stray space in a valid header changes its field count and Decode rejects
    // it.
    while (start <= line.size()) {
        const std::size_t space = line.find(' ', start);
        parts.push_back(line.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    return parts;
}

// Checks the header, length and checksum of the stored bytes of one copy.
Copy Decode(const std::string& bytes) {
    Copy copy;
    // Starts as Damaged so that every early return below reports a damaged copy; only passing all
    // checks turns it Intact.
    copy.state = Copy::State::Damaged;
    if (bytes.empty()) {
        copy.problem = "is empty";
        return copy;
    }
    const std::size_t newline = bytes.find('\n');
    if (newline == std::string::npos || newline > kMaxHeaderLength) {
        copy.problem = "is corrupt (no valid header line)";
        return copy;
    }
    const std::vector<std::string> fields = splitOnSpaces(bytes.substr(0, newline));
    if (fields.size() != 4 || fields[0] != kMagic || fields[1].size() < 2 || fields[1][0] != 'v') {
        copy.problem = "is corrupt (no valid header line)";
        return copy;
    }
    std::size_t version = 0;
    if (!parseDecimal(fields[1].substr(1), version)) {
        copy.problem = "is corrupt (no valid header line)";
        return copy;
    }
    // Tested before the checksum and length are parsed, so a four-field header marked v2 is
    // reported as unsupported rather than corrupt.
    if (version != kFormatVersion) {
        copy.problem = "has unsupported format version " + fields[1];
        return copy;
    }
    std::uint32_t storedCrc = 0;
    std::size_t length = 0;
    if (!parseCrcHex(fields[2], storedCrc) || !parseDecimal(fields[3], length)) {
        copy.problem = "is corrupt (no valid header line)";
        return copy;
    }
    // Counts the bytes after the newline, which was found inside the text, so this cannot go below
    // zero. With the newline at offset 20 in 31 bytes, 10 are available: a stated length of 12
    // means truncated, 8 means 2 unexpected bytes.
    const std::size_t available = bytes.size() - newline - 1;
    if (available < length) {
        copy.problem = "is truncated (" + std::to_string(available) + " of " + std::to_string(length) +
                       " payload bytes)";
        return copy;
    }
    if (available > length) {
        copy.problem = "is corrupt (" + std::to_string(available - length) + " unexpected bytes after the payload)";
        return copy;
    }
    std::string payload = bytes.substr(newline + 1);
    const std::uint32_t actualCrc = crc32(payload);
    if (actualCrc != storedCrc) {
        copy.problem = "is corrupt (checksum mismatch: stored " + fields[2] + ", computed " + crcHex(actualCrc) + ")";
        return copy;
    }
    copy.state = Copy::State::Intact;
    copy.payload = std::move(payload);
    return copy;
}

Copy Inspect(const std::string& path) {
    FileRead read = FileRead::of(path);
    Copy copy;
    if (read.status == FileRead::Status::Missing) return copy;
    // A file that exists but cannot be read counts as Damaged, so write will not move it over the
    // backup.
    if (read.status == FileRead::Status::Refused) {
        copy.state = Copy::State::Damaged;
        copy.problem = read.problem;
        return copy;
    }
    return Decode(read.text);
}

std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// Writes `bytes` to `path` and makes them durable before returning true.
bool writeDurably(const std::string& path, const std::string& bytes, std::string& error) {
    // Whatever is left at `path` (a cut write, or a FIFO that would block the open) goes first; "x" then creates anew.
    ::unlink(path.c_str());
    std::FILE* file = std::fopen(path.c_str(), "wbx");
    if (!file) {
        error = errnoText("cannot create '" + path + "'");
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (!ok) error = errnoText("cannot write '" + path + "'");
    // fflush hands the buffered bytes to the system and fsync then forces them to storage;
    // reversed, the sync would miss what is still in the buffer.
    if (ok && std::fflush(file) != 0) {
        ok = false;
        error = errnoText("cannot flush '" + path + "'");
    }
    if (ok && ::fsync(fileno(file)) != 0) {
        ok = false;
        error = errnoText("cannot sync '" + path + "'");
    }
    // Closes the file on every outcome, but keeps the first error when an earlier step has failed.
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        error = errnoText("cannot close '" + path + "'");
    }
    return ok;
}

// Makes renames inside `directory` durable. The web build's file system has no directory handles to sync.
bool SyncDirectory(const std::string& directory, std::string& error) {
#if defined(__EMSCRIPTEN__)
    (void)directory;
    (void)error;
    return true;
#else
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        error = errnoText("cannot open directory '" + directory + "'");
        return false;
    }
    // Some file systems cannot sync a directory (EINVAL); their renames are as durable as they get.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    if (!ok) error = errnoText("cannot sync directory '" + directory + "'");
    ::close(fd);
    return ok;
#endif
}

// Both paths must lie in `directory`, the only one synced. rename replaces an existing target in
// one step, so a reader sees either the old or the new file under that name.
bool RenameDurably(const std::string& from, const std::string& to, const std::string& directory,
                   std::string& error) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        error = errnoText("cannot rename '" + from + "' to '" + to + "'");
        return false;
    }
    return SyncDirectory(directory, error);
}

// Where the data directory cannot hold documents at all, says why; a directory that does not exist yet is fine.
std::optional<std::string> DirectoryProblem(const std::string& directory) {
    struct stat info {};
    if (::stat(directory.c_str(), &info) != 0) {
        if (errno == ENOENT) return std::nullopt;
        return std::string("cannot be read (") + std::strerror(errno) + ")";
    }
    if (!S_ISDIR(info.st_mode)) return std::string("is not a directory");
    return std::nullopt;
}

}  // namespace

FileStore::FileStore(std::string directory) : directory_(std::move(directory)) {}

std::string FileStore::pathOf(const std::string& name) const { return DataDir::join(directory_, name); }

bool FileStore::isValidName(const std::string& name) {
    // Refusing a leading dot rules out "." and "..", and no slash passes the loop, so a name
    // cannot lead out of the directory.
    if (name.empty() || name.size() > 120 || name.front() == '.') return false;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-' || c == '.';
        if (!plain) return false;
    }
    return true;
}

std::string FileStore::encode(const std::string& payload) {
    return std::string(kMagic) + " v" + std::to_string(kFormatVersion) + " " + crcHex(crc32(payload)) + " " +
           std::to_string(payload.size()) + "\n" + payload;
}

std::optional<std::string> FileStore::read(const std::string& name) const {
    if (!isValidName(name)) {
        log("FileStore: cannot read document '" + name + "': not a valid file name");
        return std::nullopt;
    }
    const std::string mainPath = pathOf(name);
    const std::string backupPath = mainPath + ".bak";
    if (const auto problem = DirectoryProblem(directory_)) {
        log("FileStore: data directory '" + directory_ + "' " + *problem + "; cannot read '" + mainPath + "'");
        return std::nullopt;
    }
    Copy current = Inspect(mainPath);
    if (current.state == Copy::State::Intact) return std::move(current.payload);

    // Reached only when the current copy is missing or damaged. If both copies are missing,
    // nothing is logged, since a document that was never saved looks the same.
    Copy backup = Inspect(backupPath);
    const bool backupIntact = backup.state == Copy::State::Intact;
    if (current.state == Copy::State::Damaged) {
        std::string line = "FileStore: '" + mainPath + "' " + current.problem + "; ";
        if (backupIntact) {
            line += "loading the last good copy '" + backupPath + "'";
        } else if (backup.state == Copy::State::Missing) {
            line += "there is no last good copy, treating '" + name + "' as absent";
        } else {
            line += "the last good copy is unusable too";
        }
        log(line);
    } else if (backupIntact) {
        // This state arises between the two renames in write: the old copy already has the backup
        // name and the new one is still under .tmp.
        log("FileStore: '" + mainPath + "' is missing after an interrupted write; loading the last good copy '" +
            backupPath + "'");
    }
    if (backup.state == Copy::State::Damaged) {
        log("FileStore: last good copy '" + backupPath + "' " + backup.problem + "; treating '" + name +
            "' as absent");
    }
    if (backupIntact) return std::move(backup.payload);
    return std::nullopt;
}

bool FileStore::write(const std::string& name, const std::string& payload) {
    if (!isValidName(name)) {
        log("FileStore: cannot write document '" + name + "': not a valid file name");
        return false;
    }
    const std::string mainPath = pathOf(name);
    const std::string backupPath = mainPath + ".bak";
    const std::string tempPath = mainPath + ".tmp";
    std::string error;
    // The new copy is complete and synced under .tmp before either existing copy is touched, so a
    // failure up to here leaves both as they were.
    bool ok = DataDir::createDirectories(directory_, &error) && writeDurably(tempPath, encode(payload), error);
    // Only a verified current copy may replace the last good copy; a damaged one is simply overwritten below.
    if (ok && Inspect(mainPath).state == Copy::State::Intact) {
        // Suppose the current copy is A and the backup Z. This step makes A the backup and the
        // next puts the new B in place; a crash between them leaves A readable as the backup. Had
        // the current copy been damaged, Z would stay the backup.
        ok = RenameDurably(mainPath, backupPath, directory_, error);
    }
    if (ok) ok = RenameDurably(tempPath, mainPath, directory_, error);
    if (!ok) {
        // May also run after the current copy was moved aside; read then finds it under the backup
        // name.
        std::remove(tempPath.c_str());
        log("FileStore: could not save '" + mainPath + "' (" + error + "); the previous copy is kept");
    }
    return ok;
}

}  // namespace eng
