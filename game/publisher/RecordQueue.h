#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/store/AppendLog.h"
#include "engine/store/FileStore.h"

// Records waiting for delivery, kept crash-safe in the data directory so that they survive the app
// being killed or having no network for days. Past `limit` records the oldest go, with a log line.
//
// On disk: the document `documentName` (a checksummed FileStore copy of the whole queue) plus the
// journal `<documentName>.journal` (an AppendLog): each push or remove appends one line there, and
// the journal is folded into the document once it holds kFoldAfter times the queue's limit in
// lines, and at opening. Loading reads the document, then replays the journal (a replay after a fold that was cut
// short changes nothing).
//
// What a crash can lose: when the program crashes or is killed, nothing (each line is handed to the
// system at once; a line torn mid-write is the only one lost, and the lines before it stay). On power
// loss or a system crash, the records pushed since the last sync(): the owner syncs at level ends,
// on pause and every few seconds.
class RecordQueue {
public:
    struct Entry {
        uint64_t id = 0;  // unique within this queue, also across runs
        nlohmann::json record;
    };

    // Journal lines, in limits, before the queue is written whole again.
    static constexpr size_t kFoldAfter = 4;

    // Opens document `documentName` of `dataDir`; a damaged document (logged) starts the queue empty.
    RecordQueue(const std::string& dataDir, std::string documentName, size_t limit);

    // Appends a record and writes it down.
    void push(nlohmann::json record);
    // The oldest `count` entries (fewer when the queue is shorter).
    std::vector<Entry> front(size_t count) const;
    // Removes the entries with these ids (those still queued) and writes that down.
    void remove(const std::vector<uint64_t>& ids);
    // Makes everything written so far durable against power loss.
    void sync();

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    size_t limit() const { return limit_; }
    const std::string& documentName() const { return documentName_; }

private:
    void load();
    void replay(const std::vector<std::string>& lines);
    void keepLimit();
    void journal(const nlohmann::json& op);
    void fold();

    eng::FileStore files_;
    std::string documentName_;
    size_t limit_;
    eng::AppendLog journal_;
    size_t journalLines_ = 0;
    uint64_t nextId_ = 1;
    std::deque<Entry> entries_;
};
