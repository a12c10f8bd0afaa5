/*
 * Moves records from a queue to a server, one batch in flight at a time. update counts down the
 * wait, copies the front of the queue and posts it; finished then removes those records or sets
 * the next wait. Records stay queued until their answer arrives, so a batch whose answer got lost
 * is sent again.
 */
#include "game/publisher/QueueDelivery.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

QueueDelivery::QueueDelivery(RecordQueue& queue, std::string url, std::string label)
    : queue_(queue), url_(std::move(url)), label_(std::move(label)), self_(std::make_shared<QueueDelivery*>(this)) {}

std::string QueueDelivery::batchBody(const std::vector<RecordQueue::Entry>& batch) {
    nlohmann::json records = nlohmann::json::array();
    for (const auto& entry : batch) records.push_back(entry.record);
    // Invalid UTF-8 in a record is replaced; the default handler would throw.
    return nlohmann::json{{"records", std::move(records)}}.dump(-1, ' ', false,
                                                                 nlohmann::json::error_handler_t::replace);
}

void QueueDelivery::update(float seconds, HttpTransport& transport) {
    if (url_.empty() || inFlight_) return;
    if (wait_ > 0.0f) {
        wait_ = std::max(0.0f, wait_ - seconds);
        if (wait_ > 0.0f) return;
    }
    if (queue_.empty()) return;
    const std::vector<RecordQueue::Entry> batch = queue_.front(kBatchSize);
    // The answer is matched by id, not position, since the queue may drop its oldest records
    // meanwhile.
    std::vector<uint64_t> ids;
    for (const auto& entry : batch) ids.push_back(entry.id);
    // Set before posting because the answer may come before post returns; set afterwards, it would
    // undo the reset in finished and block later batches.
    inFlight_ = true;
    std::weak_ptr<QueueDelivery*> self = self_;
    transport.post(url_, batchBody(batch), [self, ids](const HttpResponse& response) {
        if (auto alive = self.lock()) (*alive)->finished(ids, response);
    });
}

void QueueDelivery::finished(const std::vector<uint64_t>& ids, const HttpResponse& response) {
    inFlight_ = false;
    eng::trace("analytics_delivery", {{"queue", label_}, {"records", ids.size()}, {"status", response.status}});
    if (response.succeeded()) {
        queue_.remove(ids);
        retryDelay_ = kFirstRetrySeconds;
        wait_ = 0.0f;
        return;
    }
    if (response.worthRetrying()) {
        // Failures in a row wait 5, 10, 20, 40, 80, 160 and then 300 seconds, where 320 is capped.
        wait_ = retryDelay_;
        retryDelay_ = std::min(retryDelay_ * 2.0f, kMaxRetrySeconds);
        return;
    }
    eng::log(label_ + " delivery: the server refused a batch of " + std::to_string(ids.size()) +
             " records (status " + std::to_string(response.status) + "); they are dropped");
    queue_.remove(ids);
    wait_ = 0.0f;
}
