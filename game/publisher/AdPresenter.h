#pragma once
#include <functional>

// The two full-screen formats.
enum class AdFormat { Interstitial, Rewarded };

// How a full-screen advertisement ended.
enum class AdOutcome {
    Completed,  // watched to the end (a rewarded video grants its reward)
    Skipped,    // closed early
    Failed,     // could not be shown
};

// Puts advertisements on the screen. The simulator's presenter shows nothing and waits for scripted
// results; a window host installs one that draws a full-screen house advertisement with a countdown and
// a close control, and a banner strip at the bottom.
class AdPresenter {
public:
    using Finished = std::function<void(AdOutcome)>;
    virtual ~AdPresenter() = default;

    // Starts showing a full-screen advertisement; the presenter calls `finished` once when it ends.
    virtual void show(AdFormat format, Finished finished) = 0;
    // Takes the advertisement being shown off the screen without calling `finished` (its end was decided
    // elsewhere, e.g. by a scripted result).
    virtual void dismiss() = 0;
    virtual void showBanner() = 0;
    virtual void hideBanner() = 0;
    // Advances countdowns; `seconds` is real time.
    virtual void update(float seconds) { (void)seconds; }
};
