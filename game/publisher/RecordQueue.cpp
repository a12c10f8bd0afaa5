/*
 * Keeps a bounded queue of JSON records that survives a restart, dropping the oldest when full. On
 * disk it is a document plus a journal of the changes made since: push and remove change the
 * entries in memory and append a line, and fold writes the whole queue into the document and
 * empties the journal. Loading goes the same way, document first and journal on top. Records are
 * known by rising ids, which let replay tell what the document already covers.
 */
#include "game/publisher/RecordQueue.h"

#include <algorithm>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/store/JsonMapping.h"

// Document layout: {"nextId": 8, "records": [{"id": 6, "record": {...}}, {"id": 7, "record": {...}}]}
// Journal lines: {"push": 8, "record": {...}} or {"remove": [6, 7]}

namespace {

// Without indentation the dump has no line breaks, and those inside strings are escaped, so one
// operation stays one journal line. Invalid UTF-8 is replaced, as the default handler would throw.
std::string dumpLine(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

}  // namespace

// A limit of 0 is raised to 1, so the record just pushed has room.
RecordQueue::RecordQueue(const std::string& dataDir, std::string documentName, size_t limit)
    : files_(dataDir),
      documentName_(std::move(documentName)),
      limit_(std::max<size_t>(limit, 1)),
      journal_(files_.pathOf(documentName_) + ".journal") {
    load();
}

void RecordQueue::load() {
    const auto damaged = [this](const std::string& why) {
        eng::log("record queue '" + documentName_ + "': " + why + "; starting empty");
        // Entries read before the damage was found are discarded as well. With nextId_ back at 1,
        // the pushes in the journal are still accepted.
        entries_.clear();
        nextId_ = 1;
    };
    // Called on the spot so that its returns leave only the document step; the journal is replayed
    // even when the document is absent or damaged.
    [&] {
        const auto text = files_.read(documentName_);
        if (!text) return;
        nlohmann::json doc;
        if (!eng::parseJson(*text, doc) || !doc.is_object()) return damaged("the stored queue is not a JSON object");
        const auto next = doc.find("nextId");
        const auto records = doc.find("records");
        if (next == doc.end() || !next->is_number_unsigned() || records == doc.end() || !records->is_array()) {
            return damaged("the stored queue lacks nextId or records");
        }
        nextId_ = next->get<uint64_t>();
        for (const auto& item : *records) {
            const auto id = item.find("id");
            const auto record = item.find("record");
            if (!item.is_object() || id == item.end() || !id->is_number_unsigned() || record == item.end()) {
                return damaged("a stored entry is malformed");
            }
            entries_.push_back(Entry{id->get<uint64_t>(), *record});
            // Keeps nextId_ above every stored id, even if the stored nextId is too low, so no id
            // is given out twice.
            nextId_ = std::max(nextId_, id->get<uint64_t>() + 1);
        }
    }();
    bool torn = false;
    const std::vector<std::string> lines = journal_.read(&torn);
    replay(lines);
    // Happens when the queue was stored under a larger limit: 1200 records under a limit of 1000
    // lose the 200 oldest.
    if (entries_.size() > limit_) {
        const size_t excess = entries_.size() - limit_;
        entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(excess));
        eng::log("record queue '" + documentName_ + "': holds more than " + std::to_string(limit_) +
                 " records; dropped the " + std::to_string(excess) + " oldest");
        fold();
    } else if (!lines.empty() || torn) {
        fold();  // starts this run's journal empty, past anything torn at its end
    }
}

// Pushes already in the document (an interrupted fold) and removes of ids no longer queued change nothing.
void RecordQueue::replay(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        nlohmann::json op;
        if (!eng::parseJson(line, op) || !op.is_object()) {
            eng::log("record queue '" + documentName_ + "': a journal line is not a JSON object; skipped");
            continue;
        }
        const auto push = op.find("push");
        const auto record = op.find("record");
        const auto remove = op.find("remove");
        if (push != op.end() && push->is_number_unsigned() && record != op.end()) {
            const uint64_t id = push->get<uint64_t>();
            // With nextId_ at 8, a push of 7 is skipped and a push of 8 is taken. This also keeps
            // a record from coming back that was pushed and removed before the document was
            // written.
            if (id < nextId_) continue;
            entries_.push_back(Entry{id, *record});
            nextId_ = id + 1;
            // push writes no journal line for the records it drops, so replay has to repeat the
            // dropping.
            keepLimit();
        } else if (remove != op.end() && remove->is_array()) {
            std::unordered_set<uint64_t> gone;
            for (const auto& id : *remove) {
                if (id.is_number_unsigned()) gone.insert(id.get<uint64_t>());
            }
            std::erase_if(entries_, [&gone](const Entry& e) { return gone.count(e.id) != 0; });
        } else {
            eng::log("record queue '" + documentName_ + "': a journal line is neither a push nor a remove; skipped");
        }
    }
}

void RecordQueue::keepLimit() {
    while (entries_.size() > limit_) entries_.pop_front();
}

void RecordQueue::push(nlohmann::json record) {
    const uint64_t id = nextId_++;
    // The line takes a copy of the record, so it must be built before the record is moved into the
    // queue.
    journal(nlohmann::json{{"push", id}, {"record", record}});
    entries_.push_back(Entry{id, std::move(record)});
    if (entries_.size() > limit_) {
        keepLimit();
        eng::log("record queue '" + documentName_ + "' is full (" + std::to_string(limit_) +
                 " records); dropped the oldest record");
    }
    // Checked last, with the new record already in entries_: fold writes only what is there and
    // then clears the journal, so folding earlier would lose the record.
    if (journalLines_ >= kFoldAfter * limit_) fold();
}

std::vector<RecordQueue::Entry> RecordQueue::front(size_t count) const {
    // Asking for more than the queue holds gives all of it. The entries are copies and stay queued
    // until remove is called.
    const size_t n = std::min(count, entries_.size());
    return std::vector<Entry>(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(n));
}

void RecordQueue::remove(const std::vector<uint64_t>& ids) {
    const std::unordered_set<uint64_t> gone(ids.begin(), ids.end());
    const size_t before = entries_.size();
    std::erase_if(entries_, [&gone](const Entry& e) { return gone.count(e.id) != 0; });
    // Ids the limit has already dropped are not an error, and if none was still queued the journal
    // gets no line.
    if (entries_.size() == before) return;
    journal(nlohmann::json{{"remove", ids}});
    if (journalLines_ >= kFoldAfter * limit_) fold();
}

void RecordQueue::sync() { journal_.sync(); }

// After a failed append the whole queue goes into the document at once.
void RecordQueue::journal(const nlohmann::json& op) {
    // Callers must have entries_ up to date when they compare journalLines_ after this call, since
    // that comparison triggers the fold.
    if (journal_.append(dumpLine(op))) {
        ++journalLines_;
    } else {
        journalLines_ = kFoldAfter * limit_;  // folded by the caller
    }
}

// The queue as it stands into the document (durably), then an empty journal. The journal is kept
// when the document could not be written.
void RecordQueue::fold() {
    nlohmann::json records = nlohmann::json::array();
    for (const Entry& e : entries_) records.push_back(nlohmann::json{{"id", e.id}, {"record", e.record}});
    const nlohmann::json doc = {{"nextId", nextId_}, {"records", std::move(records)}};
    // On failure (logged) the journal keeps everything; the next fold is tried later.
    if (files_.write(documentName_, dumpLine(doc))) journal_.clear();
    // Reset even when the write failed, so the document is not rewritten on each change; the next
    // attempt comes at the threshold or after a failed append.
    journalLines_ = 0;
}
