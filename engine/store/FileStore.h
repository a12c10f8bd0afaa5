#pragma once
#include <optional>
#include <string>

namespace eng {

// Crash-safe storage of named text documents in one data directory, so that a kill or power loss never costs
// a document that was written before.
//
// Files of document "prefs" in the directory:
//   prefs      the current copy
//   prefs.bak  the last good copy: the previous current copy, moved aside once it had been verified
//   prefs.tmp  a write in progress; whatever is left of it after a crash is ignored and later overwritten
// Each copy is one header line followed by the payload bytes:
//   STORE v1 <CRC-32 of the payload, 8 lower-case hex digits> <payload length in bytes, decimal>\n<payload>
// A copy whose header, length or checksum does not match is reported in one log line and treated as absent.
class FileStore {
public:
    explicit FileStore(std::string directory);

    // The payload of the newest intact copy of `name`; nullopt when there is none. Problems are logged.
    std::optional<std::string> read(const std::string& name) const;

    // Durably replaces document `name` with `payload`. On failure (logged) the copies that were there stay readable.
    bool write(const std::string& name, const std::string& payload);

    // Path of the current copy of `name`, for diagnostics.
    std::string pathOf(const std::string& name) const;

    const std::string& directory() const { return directory_; }

    // Document names are plain file names: letters, digits, '_', '-' and '.', not starting with '.'.
    static bool isValidName(const std::string& name);

    // The bytes stored on disk for `payload` (header line plus payload).
    static std::string encode(const std::string& payload);

private:
    std::string directory_;
};

}  // namespace eng
