#pragma once
#include <functional>

#include "game/publisher/AdPresenter.h"

// The page's advertisements: a full-screen house advertisement drawn by the page over the canvas,
// with a countdown and a close control (closing early skips a rewarded video), and a slim banner
// strip at the bottom that lets touches through.
class WebAdPresenter : public AdPresenter {
public:
    WebAdPresenter();
    ~WebAdPresenter() override;

    // Told true when a full-screen advertisement covers the game, false when it is gone.
    void onFullScreen(std::function<void(bool)> covering) { covering_ = std::move(covering); }

    void show(AdFormat format, Finished finished) override;
    void dismiss() override;
    void showBanner() override;
    void hideBanner() override;

    // The page closed show `id` with this outcome (0 completed, 1 skipped, 2 failed).
    static void ended(int id, int outcome);

    // Seconds an advertisement runs before it may be closed as watched.
    static constexpr int kInterstitialSeconds = 3;
    static constexpr int kRewardedSeconds = 5;

private:
    void cover(bool covering);

    Finished finished_;
    std::function<void(bool)> covering_;
    int showing_ = 0;  // id of the show on screen, 0 when none
};
