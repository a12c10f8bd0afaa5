/*
 * Turns analytics calls into JSON records, pushes them onto an event or a transaction queue, and
 * drives delivery and periodic syncing from Update. Awake must win the service slot before open
 * creates the queues; a core that loses keeps null pointers, and registered_ guards the instance
 * methods that would use them. Both kinds of record share one sequence counter and the last
 * reported level.
 */
#include "game/publisher/VantorCore.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/publisher/AnalyticsRecord.h"
#include "game/publisher/PublisherRun.h"

ENG_REGISTER_COMPONENT(VantorCore);

void VantorCore::Describe(eng::TypeBuilder<VantorCore>& b) { (void)b; }

void VantorCore::Awake() {
    if (!instance.claim(*this)) {
        eng::log("VantorCore: another core is already running; this one stays idle");
        return;
    }
    registered_ = true;
    entity().dontDestroyOnLoad();
    open();
}

void VantorCore::OnDestroy() { instance.release(*this); }

void VantorCore::open() {
    PublisherRun& run = PublisherRun::of(world());
    const PublisherSettings& settings = run.settings();
    const std::string& dataDir = world().config().dataDir;
    const size_t limit = static_cast<size_t>(settings.analyticsQueueLimit);
    // The queues are made first because each delivery is built on one. They are also declared
    // first, so they are destroyed after the deliveries.
    events_ = std::make_unique<RecordQueue>(dataDir, kEventQueueDocument, limit);
    transactions_ = std::make_unique<RecordQueue>(dataDir, kTransactionQueueDocument, limit);

    std::string endpoint = settings.analyticsEndpoint;
    if (!endpoint.empty() && !HttpTransport::isHttpsUrl(endpoint)) {
        eng::log("analytics: endpoint '" + endpoint + "' is not an https address; records stay queued");
        endpoint.clear();
    }
    while (!endpoint.empty() && endpoint.back() == '/') endpoint.pop_back();
    // With trailing slashes trimmed, "base/" becomes "base/events". An empty endpoint is passed on
    // empty, not as a bare "/events".
    eventDelivery_ = std::make_unique<QueueDelivery>(*events_, endpoint.empty() ? "" : endpoint + "/events", "events");
    transactionDelivery_ = std::make_unique<QueueDelivery>(
        *transactions_, endpoint.empty() ? "" : endpoint + "/transactions", "transactions");
    // Fetched once and held, so this core does not pick up a transport installed later.
    transport_ = PublisherRun::of(world()).transport();
}

void VantorCore::Update() {
    if (!registered_) return;
    // Unscaled time keeps delivery and syncing going while game time is slowed or stopped.
    const float seconds = world().time().unscaledDeltaTime;
    eventDelivery_->update(seconds, *transport_);
    transactionDelivery_->update(seconds, *transport_);
    sinceSync_ += seconds;
    if (sinceSync_ >= kSyncSeconds) syncQueues();
}

void VantorCore::syncQueues() {
    if (!registered_) return;
    // Reset here and not in Update, so a sync at a level end also restarts the five-second wait.
    sinceSync_ = 0.0f;
    events_->sync();
    transactions_->sync();
}

void VantorCore::recordEvent(const std::string& type, int level, const Params& params) {
    if (!registered_) return;
    lastLevel_ = level;
    // The number goes up across both queues: an event, a transaction and an event get 1, 2 and 3.
    // It lives in memory only and starts again with a new core.
    nlohmann::json record = AnalyticsRecord::event(type, level, params, PublisherRun::of(world()).device(), ++seq_);
    eng::trace("analytics", record);
    events_->push(std::move(record));
}

void VantorCore::recordTransaction(const std::string& type, int level, int64_t amount, int64_t finalAmount,
                                   const std::string& source) {
    if (!registered_) return;
    lastLevel_ = level;
    nlohmann::json record = AnalyticsRecord::transaction(type, level, amount, finalAmount, source,
                                                         PublisherRun::of(world()).device(), ++seq_);
    // Traced before the push, which moves the record away.
    eng::trace("transaction", record);
    transactions_->push(std::move(record));
}

void VantorCore::recordServiceEvent(const std::string& type) {
    // Passing lastLevel_ back in leaves it unchanged; it is 0 until the game first reports a
    // level.
    if (VantorCore* core = instance.get()) core->recordEvent(type, core->lastLevel_, Params::New());
}
