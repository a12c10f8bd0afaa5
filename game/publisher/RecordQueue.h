#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/store/FileStore.h"

// Records waiting for delivery, kept crash-safe in one document of the data directory so that they
// survive the app being killed or having no network for days. Past `limit` records the oldest go,
// with a log line.
class RecordQueue {
public:
    struct Entry {
        uint64_t id = 0;  // unique within this queue, also across runs
        nlohmann::json record;
    };

    // Opens document `documentName` of `dataDir`; a damaged document (logged) starts the queue empty.
    RecordQueue(const std::string& dataDir, std::string documentName, size_t limit);

    // Appends a record and writes the queue.
    void push(nlohmann::json record);
    // The oldest `count` entries (fewer when the queue is shorter).
    std::vector<Entry> front(size_t count) const;
    // Removes the entries with these ids (those still queued) and writes the queue.
    void remove(const std::vector<uint64_t>& ids);

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    size_t limit() const { return limit_; }
    const std::string& documentName() const { return documentName_; }

private:
    void load();
    void write();

    eng::FileStore files_;
    std::string documentName_;
    size_t limit_;
    uint64_t nextId_ = 1;
    std::vector<Entry> entries_;
};
