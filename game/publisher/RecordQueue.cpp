#include "game/publisher/RecordQueue.h"

#include <algorithm>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/store/JsonMapping.h"

// Document layout: {"nextId": 8, "records": [{"id": 6, "record": {...}}, {"id": 7, "record": {...}}]}

RecordQueue::RecordQueue(const std::string& dataDir, std::string documentName, size_t limit)
    : files_(dataDir), documentName_(std::move(documentName)), limit_(std::max<size_t>(limit, 1)) {
    load();
}

void RecordQueue::load() {
    const auto text = files_.Read(documentName_);
    if (!text) return;
    nlohmann::json doc;
    const auto damaged = [this](const std::string& why) {
        eng::log("record queue '" + documentName_ + "': " + why + "; starting empty");
        entries_.clear();
        nextId_ = 1;
    };
    if (!eng::ParseJson(*text, doc) || !doc.is_object()) return damaged("the stored queue is not a JSON object");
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
        nextId_ = std::max(nextId_, id->get<uint64_t>() + 1);
    }
    if (entries_.size() > limit_) {
        const size_t excess = entries_.size() - limit_;
        entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(excess));
        eng::log("record queue '" + documentName_ + "': holds more than " + std::to_string(limit_) +
                 " records; dropped the " + std::to_string(excess) + " oldest");
        write();
    }
}

void RecordQueue::push(nlohmann::json record) {
    entries_.push_back(Entry{nextId_++, std::move(record)});
    if (entries_.size() > limit_) {
        entries_.erase(entries_.begin());
        eng::log("record queue '" + documentName_ + "' is full (" + std::to_string(limit_) +
                 " records); dropped the oldest record");
    }
    write();
}

std::vector<RecordQueue::Entry> RecordQueue::front(size_t count) const {
    const size_t n = std::min(count, entries_.size());
    return std::vector<Entry>(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(n));
}

void RecordQueue::remove(const std::vector<uint64_t>& ids) {
    const std::unordered_set<uint64_t> gone(ids.begin(), ids.end());
    const size_t before = entries_.size();
    std::erase_if(entries_, [&gone](const Entry& e) { return gone.count(e.id) != 0; });
    if (entries_.size() != before) write();
}

void RecordQueue::write() {
    nlohmann::json records = nlohmann::json::array();
    for (const Entry& e : entries_) records.push_back(nlohmann::json{{"id", e.id}, {"record", e.record}});
    const nlohmann::json doc = {{"nextId", nextId_}, {"records", std::move(records)}};
    files_.Write(documentName_, doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}
