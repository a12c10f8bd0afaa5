#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/publisher/HttpTransport.h"
#include "game/publisher/RecordQueue.h"

// Sends the records of one queue to one endpoint in batches, one batch at a time. A batch the server
// accepts (2xx) leaves the queue; without an answer, or with a status worth retrying (5xx, 408, 429), the
// records stay and the next try waits longer each time; a batch the server rejects for good (other 4xx)
// is dropped with a log line so it cannot block the queue forever.
class QueueDelivery {
public:
    static constexpr size_t kBatchSize = 50;
    static constexpr float kFirstRetrySeconds = 5.0f;
    static constexpr float kMaxRetrySeconds = 300.0f;

    // An empty `url` delivers nothing; the queue must outlive this object.
    QueueDelivery(RecordQueue& queue, std::string url, std::string label);

    // Sends the next batch when one is due; `seconds` is the real time since the last call.
    void update(float seconds, HttpTransport& transport);

    bool inFlight() const { return inFlight_; }
    float secondsUntilRetry() const { return wait_; }
    const std::string& url() const { return url_; }

    // The request body of a batch: {"records": [...]} in queue order.
    static std::string batchBody(const std::vector<RecordQueue::Entry>& batch);

private:
    void finished(const std::vector<uint64_t>& ids, const HttpResponse& response);

    RecordQueue& queue_;
    std::string url_;
    std::string label_;
    bool inFlight_ = false;
    float wait_ = 0.0f;
    float retryDelay_ = kFirstRetrySeconds;
    // Answers that arrive after this object is gone are ignored.
    std::shared_ptr<QueueDelivery*> self_;
};
