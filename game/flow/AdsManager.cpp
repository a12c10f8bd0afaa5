/*
 * Tracks the time since an interstitial ad last closed and loads the banner when the ad SDK
 * reports that it is initialised. Awake passes the key to BRAdvertisementManager and subscribes to
 * its initialisation event; Start takes the interstitial limit and subscribes to the closing
 * event, whose handler zeroes the timer that Update advances. OnDestroy drops both subscriptions.
 */
#include "game/flow/AdsManager.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/flow/RemoteManager.h"
#include "game/publisher/AdMediation.h"
#include "game/publisher/BRAdvertisementManager.h"
#include "game/publisher/PublisherRun.h"

ENG_REGISTER_COMPONENT(AdsManager);

void AdsManager::Describe(eng::TypeBuilder<AdsManager>& b) {
    b.field("interstitialTimeLimit", &AdsManager::interstitialTimeLimit)
        .field("interstitialTimer", &AdsManager::interstitialTimer);
    b.op("LoadBanner", &AdsManager::LoadBanner).op("ResetInterstitialTimer", &AdsManager::ResetInterstitialTimer);
}

void AdsManager::Awake() {
    // Only an instance that wins the claim is kept across scene loads.
    if (instance.claim(*this)) entity().dontDestroyOnLoad();
    // The key comes from the publisher settings (settings.json in the data folder), never from scene data.
    _appKey = PublisherRun::current().settings().adAppKey;
    BRAdvertisementManager::Instance().init(_appKey);
    // Bound to this component, and dropped in OnDestroy: no call reaches a destroyed manager.
    sdkInitializedSubscription_ = BRAdvertisementManager::OnBrisaAdsSdkInitializedEvent.subscribe(
        *this, [self = eng::Ref<AdsManager>(this)] {
            if (AdsManager* ads = self.get()) ads->LoadBanner();
        });
}

void AdsManager::Start() {
    // Read once here: a later change of interstitialFrequency doesn't reach this component, and
    // without a RemoteManager the limit keeps the value it already had.
    if (const RemoteManager* remote = RemoteManager::instance.get()) {
        interstitialTimeLimit = remote->interstitialFrequency;
    }
    interstitialTimer = 0.0f;
    interstitialClosedSubscription_ = AdMediation::OnInterstitialClosedEvent.subscribe(
        *this, [self = eng::Ref<AdsManager>(this)] {
            if (AdsManager* ads = self.get()) ads->ResetInterstitialTimer();
        });
}

void AdsManager::Update() { interstitialTimer += world().time().deltaTime; }

void AdsManager::OnDestroy() {
    instance.release(*this);
    // Zero stands for no subscription, so an id is dropped only if held and is cleared afterwards.
    if (sdkInitializedSubscription_) {
        BRAdvertisementManager::OnBrisaAdsSdkInitializedEvent.unsubscribe(sdkInitializedSubscription_);
    }
    if (interstitialClosedSubscription_) AdMediation::OnInterstitialClosedEvent.unsubscribe(interstitialClosedSubscription_);
    sdkInitializedSubscription_ = 0;
    interstitialClosedSubscription_ = 0;
}

void AdsManager::LoadBanner() { BRAdvertisementManager::Instance().loadBanner(); }

void AdsManager::ResetInterstitialTimer() { interstitialTimer = 0.0f; }
