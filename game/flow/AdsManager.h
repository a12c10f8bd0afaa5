#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Service.h"

// Paces interstitial advertisements and starts the advertisement service. The first one created
// registers and survives scene loads, so its timer runs across levels; copies made by later loads of
// the level scene only start the service again.
class AdsManager : public eng::Component {
public:
    // The registered instance of the current world (the first live one).
    static constexpr eng::Service<AdsManager> instance{};

    float interstitialTimeLimit = 30.0f;  // seconds between interstitials, from remote tuning
    float interstitialTimer = 0.0f;       // seconds since the last interstitial or finished rewarded video
    std::string _appKey;  // app key of the advertisement service, read from the publisher settings

    // Puts up the banner; runs when the advertisement service has initialised.
    void LoadBanner();
    // Starts the interstitial pacing over; runs when an interstitial closes.
    void ResetInterstitialTimer();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Describe(eng::TypeBuilder<AdsManager>& b);

private:
    int sdkInitializedSubscription_ = 0;
    int interstitialClosedSubscription_ = 0;
};
