#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Service.h"
#include "game/publisher/HttpTransport.h"
#include "game/publisher/Params.h"
#include "game/publisher/QueueDelivery.h"
#include "game/publisher/RecordQueue.h"

// The analytics package's core: it must sit on an entity of the first scene. The first one created
// registers, survives scene loads, keeps the event and transaction queues on disk and delivers them to
// the configured endpoint (`<analyticsEndpoint>/events` and `/transactions`).
class VantorCore : public eng::Component {
public:
    // The registered core; without one the analytics calls record nothing.
    static constexpr eng::Service<VantorCore> instance{};

    static constexpr const char* kEventQueueDocument = "analytics-events";
    static constexpr const char* kTransactionQueueDocument = "analytics-transactions";
    // How often the queues are made durable against power loss (also at level ends; see RecordQueue).
    static constexpr float kSyncSeconds = 5.0f;

    // Queues an event record and writes it to the trace (kind "analytics").
    void recordEvent(const std::string& type, int level, const Params& params);
    // Queues a transaction record and writes it to the trace (kind "transaction").
    void recordTransaction(const std::string& type, int level, int64_t amount, int64_t finalAmount,
                           const std::string& source);

    // An event the services record about themselves (advertisement calls), at the level last reported by
    // the game. Without a core nothing is recorded, silently.
    static void recordServiceEvent(const std::string& type);
    // Makes both queues durable now (level ends; the timer does the rest).
    void syncQueues();

    int lastLevel() const { return lastLevel_; }
    RecordQueue* eventQueue() { return events_.get(); }
    RecordQueue* transactionQueue() { return transactions_.get(); }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    static void Describe(eng::TypeBuilder<VantorCore>& b);

private:
    void open();

    bool registered_ = false;
    std::unique_ptr<RecordQueue> events_;
    std::unique_ptr<RecordQueue> transactions_;
    std::unique_ptr<QueueDelivery> eventDelivery_;
    std::unique_ptr<QueueDelivery> transactionDelivery_;
    std::shared_ptr<HttpTransport> transport_;
    uint64_t seq_ = 0;
    float sinceSync_ = 0.0f;
    int lastLevel_ = 0;
};
