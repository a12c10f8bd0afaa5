#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace eng {

// An append-only file of text lines, each one checked on reading, for data that grows a little at a
// time (a queue of records) and would cost too much to rewrite whole for every change.
//
// Each line on disk: <CRC-32 of the text, 8 lower-case hex digits> <text>\n (the text holds no newline).
// append() hands the line to the operating system at once, so a crash or kill of the program loses
// nothing; sync() makes what was appended durable against power loss. Reading skips (and logs) a
// line whose checksum or ending does not match (a torn append) and keeps every other line; an
// append after a failed one starts on a fresh line.
class AppendLog {
public:
    explicit AppendLog(std::string path);
    ~AppendLog();
    AppendLog(const AppendLog&) = delete;
    AppendLog& operator=(const AppendLog&) = delete;

    // The intact lines, oldest first; `damaged` says whether a damaged line was left out (logged).
    std::vector<std::string> read(bool* damaged = nullptr) const;
    // Appends one line (a newline inside `text` is refused, logged). False on failure (logged).
    bool append(const std::string& text);
    // Makes every line appended so far durable.
    bool sync();
    // Empties the file durably.
    bool clear();

    const std::string& path() const { return path_; }

private:
    bool openForAppend();
    void close();

    std::string path_;
    std::FILE* file_ = nullptr;
    bool unsynced_ = false;
    bool torn_ = false;         // the last append failed: its bytes may end without a newline
    bool entrySynced_ = false;  // the file's directory entry is durable
};

}  // namespace eng
