#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Service.h"
#include "game/publisher/AdMediation.h"
#include "game/publisher/BRRewardedAdResult.h"
#include "game/publisher/ServiceEvent.h"

// The game's advertisement manager: one per app run, on an entity of its own that survives scene loads.
// It wraps the mediation service; every call is traced as kind "ad" (never with the app key).
class BRAdvertisementManager : public eng::Component {
public:
    // The manager of this run; made (with its entity) on first use.
    static BRAdvertisementManager& Instance();

    // Raised once the mediation service has initialised (subscribe with an owner component to stop
    // hearing it when that component is destroyed).
    static ServiceEvent OnBrisaAdsSdkInitializedEvent;

    // Stores the app key and starts the mediation service (once; later calls only replace the key).
    void init(const std::string& appKey);
    // After initialisation: records "Brisa_loadBanner" and puts a banner at the bottom. Otherwise nothing.
    void loadBanner();
    // Whether an interstitial is loaded.
    bool isInterstitialReady();
    // Records "Brisa_showInterstitial" and shows the loaded interstitial (nothing shows when none is).
    void showInterstitial();
    // False until initialisation; then whether a rewarded video is loaded.
    bool isRewardedVideoAvailable();
    // After initialisation: records "Brisa_showRewardedVideo" and shows the rewarded video; its result
    // reaches rewardedAdResultCallback once. Before: nothing happens and no result follows.
    void showRewardedVideo();

    // Receives the result of each shown rewarded video; assigning replaces the previous handler.
    std::function<void(BRRewardedAdResult)> rewardedAdResultCallback;

    BRAdvertisementManager();
    ~BRAdvertisementManager() override;

    bool isInitialized() const;
    AdMediation& mediation() { return *mediation_; }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    static void Describe(eng::TypeBuilder<BRAdvertisementManager>& b);

private:
    void showEnded(AdFormat format, AdOutcome outcome);

    static constexpr eng::Service<BRAdvertisementManager> instance_{};
    std::string appKey_;
    std::unique_ptr<AdMediation> mediation_;
};
