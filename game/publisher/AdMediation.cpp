/*
 * Runs the advertisement life cycle: a timed initialisation, then one slot per format that goes
 * from loading to loaded to showing and back to loading. A failed load leaves its slot empty until
 * a retry. The owner calls start and then update regularly, since update drives all the timers.
 * Ends of shows are queued in ends_ and reported from update, so listeners do not run inside the
 * call that ended the show. Host choices and the active mediation are kept in the world's
 * PublisherRun.
 */
#include "game/publisher/AdMediation.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/publisher/PublisherRun.h"
#include "game/publisher/SimAdPresenter.h"

namespace {

// The host's choices for the current world; the defaults outside any world.
const PublisherHostChoices& hostChoices() {
    // Static because the function returns a reference, which must outlive the call.
    static const PublisherHostChoices outsideAnyWorld;
    eng::World* world = eng::World::current();
    return world ? PublisherRun::of(*world).hostChoices : outsideAnyWorld;
}

}  // namespace

ServiceEvent AdMediation::OnInterstitialClosedEvent;

// self_ is a liveness token: it owns just a pointer to this object, and weak references to it
// expire when the mediation is destroyed. Strong copies must therefore stay short-lived.
AdMediation::AdMediation(Listener listener)
    : listener_(std::move(listener)), self_(std::make_shared<AdMediation*>(this)) {
    const PresenterFactory& makePresenter = hostChoices().adPresenter;
    presenter_ = makePresenter ? makePresenter() : nullptr;
    // Covers both an unset factory and one that returns null, so the other methods can use
    // presenter_ without a check.
    if (!presenter_) presenter_ = std::make_unique<SimAdPresenter>();
}

AdMediation::~AdMediation() = default;

const char* AdMediation::formatName(AdFormat format) {
    return format == AdFormat::Interstitial ? "interstitial" : "rewarded";
}

const char* AdMediation::outcomeName(AdOutcome outcome) {
    switch (outcome) {
        case AdOutcome::Completed: return "completed";
        case AdOutcome::Skipped: return "skipped";
        case AdOutcome::Failed: return "failed";
    }
    return "failed";
}

void AdMediation::start() {
    // Repeated calls do nothing and do not restart the timer.
    if (phase_ != Phase::Idle) return;
    phase_ = Phase::Initialising;
    initTimer_ = kInitSeconds;
    // simulatedResult finds its target through this entry; the mediation started last in a world
    // replaces the earlier one.
    if (eng::World* world = eng::World::current()) PublisherRun::of(*world).activeMediation = self_;
    eng::trace("ad", {{"op", "mediationStart"},
                      {"availability", availability() == AdAvailability::Ready ? "ready" : "never"}});
}

void AdMediation::update(float seconds) {
    // Runs first, so a result the presenter delivers during this call is reported in the same
    // update once the phase is Ready.
    presenter_->update(seconds);
    if (phase_ == Phase::Initialising) {
        initTimer_ -= seconds;
        if (initTimer_ <= 0.0f) {
            phase_ = Phase::Ready;
            eng::trace("ad", {{"op", "initialized"}});
            // Both slots are loading before the listener hears of the initialisation. The same
            // update then goes on to updateSlot, so its seconds already count towards the new
            // loads.
            beginLoad(AdFormat::Interstitial);
            beginLoad(AdFormat::Rewarded);
            if (listener_.initialized) listener_.initialized();
        }
    }
    if (phase_ != Phase::Ready) return;
    updateSlot(AdFormat::Interstitial, seconds);
    updateSlot(AdFormat::Rewarded, seconds);

    std::vector<End> ends;
    // Listeners may call show, which can append to ends_. Swapping into a local list keeps the
    // loop valid and leaves such new ends for the next update.
    ends.swap(ends_);
    for (const End& end : ends) {
        eng::trace("ad", {{"op", "showEnded"}, {"format", formatName(end.format)}, {"outcome", outcomeName(end.outcome)}});
        // A skipped interstitial still counts as closed; a failed one does not. The event is
        // raised before the listener is told.
        if (end.format == AdFormat::Interstitial && end.outcome != AdOutcome::Failed) {
            OnInterstitialClosedEvent.raise();
        }
        if (listener_.showEnded) listener_.showEnded(end.format, end.outcome);
    }
}

void AdMediation::beginLoad(AdFormat format) {
    Slot& s = slot(format);
    s.state = Slot::State::Loading;
    s.timer = kLoadSeconds;
}

void AdMediation::updateSlot(AdFormat format, float seconds) {
    Slot& s = slot(format);
    if (s.state != Slot::State::Loading && s.state != Slot::State::Empty) return;
    s.timer -= seconds;
    if (s.timer > 0.0f) return;
    // The wait after a failure leads to a full new load, so a retry takes kRetrySeconds and then
    // kLoadSeconds before availability is looked at again.
    if (s.state == Slot::State::Empty) {
        beginLoad(format);
        return;
    }
    // Availability is read when the load ends, so a change made during loading still counts. A
    // slot that is already loaded stays loaded.
    if (availability() == AdAvailability::Ready) {
        s.state = Slot::State::Loaded;
        eng::trace("ad", {{"op", "loaded"}, {"format", formatName(format)}});
    } else {
        s.state = Slot::State::Empty;
        s.timer = kRetrySeconds;
        eng::trace("ad", {{"op", "loadFailed"}, {"format", formatName(format)}});
    }
}

bool AdMediation::isLoaded(AdFormat format) const {
    return phase_ == Phase::Ready && slot(format).state == Slot::State::Loaded;
}

bool AdMediation::isShowing() const {
    return interstitial_.state == Slot::State::Showing || rewarded_.state == Slot::State::Showing;
}

bool AdMediation::show(AdFormat format) {
    // Before Ready a refusal is silent: no end is queued and the listener hears nothing. After
    // that, a refusal also queues a Failed end, which the next reporting step delivers.
    if (phase_ != Phase::Ready) return false;
    if (!isLoaded(format) || isShowing()) {
        ends_.push_back(End{format, AdOutcome::Failed});
        return false;
    }
    // Set before calling the presenter, which might answer at once; presenterFinished ignores
    // results for a slot that is not showing.
    slot(format).state = Slot::State::Showing;
    std::weak_ptr<AdMediation*> self = self_;
    presenter_->show(format, [self, format](AdOutcome outcome) {
        // The presenter's callback may outlive this object; once the token has expired the result
        // is dropped.
        if (auto alive = self.lock()) (*alive)->presenterFinished(format, outcome);
    });
    return true;
}

void AdMediation::presenterFinished(AdFormat format, AdOutcome outcome) {
    Slot& s = slot(format);
    // Accepts one result per show, so a second or late callback neither queues another end nor
    // restarts the load.
    if (s.state != Slot::State::Showing) return;
    ends_.push_back(End{format, outcome});
    beginLoad(format);  // the next one loads while the game hears about this one
}

bool AdMediation::finishShowing(AdOutcome outcome) {
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
        if (slot(format).state == Slot::State::Showing) {
            // Should dismissing trigger the presenter's own callback, the state check in
            // presenterFinished still lets the show end only once.
            presenter_->dismiss();
            presenterFinished(format, outcome);
            return true;
        }
    }
    return false;
}

bool AdMediation::loadBanner() {
    if (phase_ != Phase::Ready) return false;
    if (availability() != AdAvailability::Ready) {
        eng::trace("ad", {{"op", "bannerFailed"}});
        return false;
    }
    // Repeated calls while available return true without showing the banner again.
    if (!bannerVisible_) {
        bannerVisible_ = true;
        presenter_->showBanner();
        eng::trace("ad", {{"op", "bannerShown"}});
    }
    return true;
}

void AdMediation::setAvailability(eng::World& world, AdAvailability availability) {
    PublisherRun::of(world).hostChoices.adAvailability = availability;
}

bool AdMediation::setAvailability(eng::World& world, const std::string& mode) {
    if (mode == "ready") {
        setAvailability(world, AdAvailability::Ready);
    } else if (mode == "never") {
        setAvailability(world, AdAvailability::Never);
    } else {
        // An unknown mode leaves the current setting unchanged.
        return false;
    }
    return true;
}

AdAvailability AdMediation::availability() { return hostChoices().adAvailability; }

bool AdMediation::simulatedResult(const std::string& result) {
    AdOutcome outcome;
    if (result == "finished") {
        outcome = AdOutcome::Completed;
    } else if (result == "skipped") {
        outcome = AdOutcome::Skipped;
    } else if (result == "failed") {
        outcome = AdOutcome::Failed;
    } else {
        eng::log("advertisement result '" + result + "' is not finished, skipped or failed; ignored");
        return false;
    }
    eng::trace("ad", {{"op", "simulatedResult"}, {"result", result}});
    eng::World* world = eng::World::current();
    const std::shared_ptr<AdMediation*> active = world ? PublisherRun::of(*world).activeMediation.lock() : nullptr;
    // The show ends here, but the listener hears of it from the mediation's update. The result is
    // true only if an advertisement was actually showing.
    if (!active || !(*active)->finishShowing(outcome)) {
        eng::log("advertisement result '" + result + "' arrived while no advertisement is showing; ignored");
        return false;
    }
    return true;
}

void AdMediation::setPresenterFactory(eng::World& world, PresenterFactory factory) {
    // Only the constructor reads the factory, so set it before creating the mediation; an existing
    // one keeps its presenter.
    PublisherRun::of(world).hostChoices.adPresenter = std::move(factory);
}
