/*
 * Puts one game-facing component in front of an AdMediation object that it owns. Calls from the
 * game are traced and passed on; results come back through the listener set up in the constructor,
 * while Update drives the mediation timers. A call to init with a non-empty key has to come first,
 * since banners and rewarded videos are refused until the mediation has initialised. Only rewarded
 * results reach the game's callback from here.
 */
#include "game/publisher/BRAdvertisementManager.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/publisher/VantorCore.h"

ENG_REGISTER_COMPONENT(BRAdvertisementManager);

ServiceEvent BRAdvertisementManager::OnBrisaAdsSdkInitializedEvent;

namespace {

BRRewardedAdResult resultOf(AdOutcome outcome) {
    switch (outcome) {
        case AdOutcome::Completed: return BRRewardedAdResult::Finished;
        case AdOutcome::Skipped: return BRRewardedAdResult::Skipped;
        case AdOutcome::Failed: return BRRewardedAdResult::Failed;
    }
    return BRRewardedAdResult::Failed;
}

}  // namespace

void BRAdvertisementManager::Describe(eng::TypeBuilder<BRAdvertisementManager>& b) { (void)b; }

BRAdvertisementManager& BRAdvertisementManager::Instance() {
    if (BRAdvertisementManager* manager = instance_.get()) return *manager;
    eng::Entity* entity = eng::world().createEntity("BRAdvertisementManager");
    BRAdvertisementManager* manager = entity->addComponent<BRAdvertisementManager>();
    entity->dontDestroyOnLoad();
    return *manager;
}

BRAdvertisementManager::BRAdvertisementManager() {
    AdMediation::Listener listener;
    listener.initialized = [] { OnBrisaAdsSdkInitializedEvent.raise(); };
    // The manager owns the mediation object, so the captured pointer stays valid for as long as
    // the listener can be called.
    listener.showEnded = [this](AdFormat format, AdOutcome outcome) { showEnded(format, outcome); };
    mediation_ = std::make_unique<AdMediation>(std::move(listener));
}

BRAdvertisementManager::~BRAdvertisementManager() = default;

void BRAdvertisementManager::Awake() {
    if (!instance_.claim(*this)) {
        eng::log("BRAdvertisementManager: another manager is already running; this one stays idle");
        return;
    }
    entity().dontDestroyOnLoad();
}

void BRAdvertisementManager::OnDestroy() { instance_.release(*this); }

// Unscaled time keeps loads and retries going when the game's time scale is zero.
void BRAdvertisementManager::Update() { mediation_->update(world().time().unscaledDeltaTime); }

bool BRAdvertisementManager::isInitialized() const { return mediation_ && mediation_->initialized(); }

void BRAdvertisementManager::init(const std::string& appKey) {
    // The key is replaced even when the new one is empty, but an empty key neither starts the
    // service nor stops one already running.
    appKey_ = appKey;
    eng::trace("ad", {{"op", "init"}, {"hasAppKey", !appKey.empty()}});
    if (appKey.empty()) {
        eng::log("advertisements: init without an app key; the mediation service is not started");
        return;
    }
    mediation_->start();
}

void BRAdvertisementManager::loadBanner() {
    const bool initialized = isInitialized();
    eng::trace("ad", {{"op", "loadBanner"}, {"initialized", initialized}});
    if (!initialized) return;
    VantorCore::recordServiceEvent("Brisa_loadBanner");
    mediation_->loadBanner();
}

bool BRAdvertisementManager::isInterstitialReady() {
    const bool ready = mediation_->isLoaded(AdFormat::Interstitial);
    eng::trace("ad", {{"op", "isInterstitialReady"}, {"result", ready}});
    return ready;
}

void BRAdvertisementManager::showInterstitial() {
    // Recorded before the show is tried, so the records count attempts, including those where no
    // interstitial was loaded.
    VantorCore::recordServiceEvent("Brisa_showInterstitial");
    const bool shown = mediation_->show(AdFormat::Interstitial);
    eng::trace("ad", {{"op", "showInterstitial"}, {"shown", shown}});
}

bool BRAdvertisementManager::isRewardedVideoAvailable() {
    const bool available = isInitialized() && mediation_->isLoaded(AdFormat::Rewarded);
    eng::trace("ad", {{"op", "isRewardedVideoAvailable"}, {"result", available}});
    return available;
}

void BRAdvertisementManager::showRewardedVideo() {
    if (!isInitialized()) {
        eng::trace("ad", {{"op", "showRewardedVideo"}, {"initialized", false}});
        return;
    }
    VantorCore::recordServiceEvent("Brisa_showRewardedVideo");
    // A false here still leads to a callback: with no video loaded, the mediation ends the show as
    // Failed at its next update, and showEnded passes that on.
    const bool shown = mediation_->show(AdFormat::Rewarded);
    eng::trace("ad", {{"op", "showRewardedVideo"}, {"initialized", true}, {"shown", shown}});
}

void BRAdvertisementManager::showEnded(AdFormat format, AdOutcome outcome) {
    // Interstitial ends stop here; their closing is announced by
    // AdMediation::OnInterstitialClosedEvent.
    if (format != AdFormat::Rewarded) return;
    const BRRewardedAdResult result = resultOf(outcome);
    // A copy: the handler may assign a new handler while it runs.
    const auto handler = rewardedAdResultCallback;
    eng::trace("ad", {{"op", "rewardedResult"}, {"result", BRRewardedAdResultName(result)}, {"handled", bool(handler)}});
    if (handler) handler(result);
}
