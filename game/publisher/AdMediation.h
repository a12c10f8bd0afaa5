#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/publisher/AdPresenter.h"
#include "game/publisher/PublisherHostChoices.h"
#include "game/publisher/ServiceEvent.h"

namespace eng {
class World;
}

// The advertisement mediation service: it initialises a short while after it is started, then keeps one
// interstitial and one rewarded video loaded, loading a fresh one after each show (and retrying failed
// loads). The presenter puts them on the screen. Every step is traced as kind "ad".
class AdMediation {
public:
    struct Listener {
        std::function<void()> initialized;                       // once, after start
        std::function<void(AdFormat, AdOutcome)> showEnded;      // once per show call
    };

    static constexpr float kInitSeconds = 1.0f;
    static constexpr float kLoadSeconds = 0.5f;
    static constexpr float kRetrySeconds = 10.0f;

    explicit AdMediation(Listener listener);
    ~AdMediation();
    AdMediation(const AdMediation&) = delete;
    AdMediation& operator=(const AdMediation&) = delete;

    // Begins initialising; later calls do nothing.
    void start();
    // Advances the timers and delivers the ends of shows; `seconds` is real time. Listener calls happen here.
    void update(float seconds);

    bool started() const { return phase_ != Phase::Idle; }
    bool initialized() const { return phase_ == Phase::Ready; }
    bool isLoaded(AdFormat format) const;
    bool isShowing() const;
    // Shows the loaded advertisement of `format`. Before initialisation: false and nothing else. When none
    // is loaded or another one is on screen: false, and the show ends as Failed at the next update.
    bool show(AdFormat format);
    // Puts a banner at the bottom of the screen; false when none can be loaded.
    bool loadBanner();
    bool bannerVisible() const { return bannerVisible_; }
    // Ends the advertisement on screen with `outcome` (scripted results); false when none is showing.
    bool finishShowing(AdOutcome outcome);
    AdPresenter& presenter() { return *presenter_; }

    // Raised when an interstitial closes (watched or skipped), during the update that delivers it.
    static ServiceEvent OnInterstitialClosedEvent;

    // Simulator and tests: availability of the mediation service of `world` ("ready" by default).
    static void setAvailability(eng::World& world, AdAvailability availability);
    // "ready" or "never"; false (nothing changed) for any other text.
    static bool setAvailability(eng::World& world, const std::string& mode);
    // That of the current world.
    static AdAvailability availability();

    // Simulator: the result of the advertisement on screen, from an input event {"ad": "finished" |
    // "skipped" | "failed"}. Delivered to the game at the next frame; logged and ignored when no
    // advertisement is showing or the text is none of the three.
    static bool simulatedResult(const std::string& result);

    // Hosts: how the presenter of `world` is made (the simulator's by default).
    using PresenterFactory = std::function<std::unique_ptr<AdPresenter>()>;
    static void setPresenterFactory(eng::World& world, PresenterFactory factory);

    static const char* formatName(AdFormat format);
    static const char* outcomeName(AdOutcome outcome);

private:
    enum class Phase { Idle, Initialising, Ready };
    struct Slot {
        enum class State { Empty, Loading, Loaded, Showing };
        State state = State::Empty;
        float timer = 0.0f;  // Loading: until loaded; Empty: until the next try
    };
    struct End {
        AdFormat format;
        AdOutcome outcome;
    };

    Slot& slot(AdFormat format) { return format == AdFormat::Interstitial ? interstitial_ : rewarded_; }
    const Slot& slot(AdFormat format) const { return format == AdFormat::Interstitial ? interstitial_ : rewarded_; }
    void beginLoad(AdFormat format);
    void updateSlot(AdFormat format, float seconds);
    void presenterFinished(AdFormat format, AdOutcome outcome);

    Listener listener_;
    std::unique_ptr<AdPresenter> presenter_;
    Phase phase_ = Phase::Idle;
    float initTimer_ = 0.0f;
    Slot interstitial_;
    Slot rewarded_;
    bool bannerVisible_ = false;
    std::vector<End> ends_;
    // Presenter callbacks that arrive after this object is gone are ignored.
    std::shared_ptr<AdMediation*> self_;
};
