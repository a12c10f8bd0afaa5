#pragma once
#include "game/publisher/AdPresenter.h"

// The headless presenter: nothing is drawn, and a full-screen advertisement lasts until a scripted
// result ({"ad": "finished" | "skipped" | "failed"}) ends it.
class SimAdPresenter : public AdPresenter {
public:
    void show(AdFormat format, Finished finished) override;
    void dismiss() override;
    void showBanner() override { bannerVisible_ = true; }
    void hideBanner() override { bannerVisible_ = false; }

    bool showing() const { return showing_; }
    bool bannerVisible() const { return bannerVisible_; }

private:
    bool showing_ = false;
    bool bannerVisible_ = false;
};
