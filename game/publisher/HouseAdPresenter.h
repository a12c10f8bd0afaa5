#pragma once
#include <memory>

#include "engine/core/Handle.h"
#include "game/publisher/AdPresenter.h"

namespace eng {
class Entity;
class World;
}  // namespace eng

// The window's advertisements, drawn with the game's own screen UI so they look the same in a window,
// in a screenshot and in a headless test. A full-screen advertisement is a dark panel with "AD", a
// countdown and a close control at the top right: closing before the countdown ends skips it, an
// interstitial closes by itself once the countdown ends, and a rewarded video then waits for a tap
// ("Tap to continue") to finish and grant its reward. The panel blocks touches, so taps on it never
// start play. A banner is a strip at the bottom that lets touches through. Both live on screen
// canvases of their own, above the game's, that survive scene loads.
class HouseAdPresenter : public AdPresenter {
public:
    // Seconds a full-screen advertisement runs before it counts as watched.
    static constexpr int kInterstitialSeconds = 3;
    static constexpr int kRewardedSeconds = 5;
    // Above every canvas of the game; the full-screen advertisement covers the banner.
    static constexpr int kAdSortingOrder = 1000;
    static constexpr int kBannerSortingOrder = 900;
    // Banner height on the 720x1280 reference canvas.
    static constexpr float kBannerHeight = 100.0f;

    // Entity names, for scripted clicks and tests.
    static constexpr const char* kAdName = "HouseAd";
    static constexpr const char* kPanelName = "HouseAdPanel";
    static constexpr const char* kCountdownName = "HouseAdCountdown";
    static constexpr const char* kCloseName = "HouseAdClose";
    static constexpr const char* kBannerName = "HouseAdBanner";
    static constexpr const char* kBannerStripName = "HouseAdBannerStrip";
    static constexpr const char* kContinueText = "Tap to continue";

    HouseAdPresenter();
    ~HouseAdPresenter() override;
    HouseAdPresenter(const HouseAdPresenter&) = delete;
    HouseAdPresenter& operator=(const HouseAdPresenter&) = delete;

    void show(AdFormat format, Finished finished) override;
    void dismiss() override;
    void showBanner() override;
    void hideBanner() override;
    void update(float seconds) override;

    bool showing() const { return showing_; }
    bool bannerShown() const { return static_cast<bool>(banner_); }
    // Whole seconds the countdown shows (0 once it has run out).
    int secondsShown() const;

private:
    eng::Entity* buildAd(eng::World& world, AdFormat format);
    eng::Entity* buildBanner(eng::World& world);
    // The close control: skips while counting down, finishes afterwards.
    void closeClicked();
    // A tap anywhere on the panel: finishes a rewarded video whose countdown has run out.
    void panelClicked();
    void end(AdOutcome outcome);
    void refreshCountdown();
    static void remove(eng::EntityRef& entity);

    AdFormat format_ = AdFormat::Interstitial;
    bool showing_ = false;
    Finished finished_;
    float secondsLeft_ = 0.0f;
    eng::EntityRef ad_;
    eng::EntityRef countdown_;
    eng::EntityRef banner_;
    // Button listeners hold this weakly: a click after the presenter is gone does nothing.
    std::shared_ptr<HouseAdPresenter*> self_;
};
