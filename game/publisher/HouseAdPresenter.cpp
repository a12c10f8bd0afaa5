/*
 * Draws full-screen advertisements and a banner as UI entities and turns time and clicks into one
 * outcome per finished show. The show call stores the callback and builds the panel, update runs
 * the countdown, and the two click handlers decide between skipped and completed. These paths meet
 * in end, which clears the screen before it reports. The banner has its own entity and takes no
 * part in the countdown or the callback.
 */
#include "game/publisher/HouseAdPresenter.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

// Anchors are fractions of the parent. With equal anchors the size is the element's own; with
// stretched anchors it is added to the parent's extent, which is why fill uses a size of zero.
struct Placement {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{100.0f};
};

// Everything stretched over its parent.
Placement fill() { return {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f}}; }

eng::Entity* element(eng::World& world, eng::Entity& parent, const char* name, const Placement& at) {
    eng::Entity* e = world.createEntity(name, &parent.transform());
    auto* rect = e->addComponent<eng::RectTransform>();
    rect->anchorMin = at.anchorMin;
    rect->anchorMax = at.anchorMax;
    rect->pivot = at.pivot;
    rect->anchoredPosition = at.position;
    rect->sizeDelta = at.size;
    return e;
}

eng::Text* label(eng::Entity& e, const std::string& text, float fontSize, glm::vec4 color) {
    auto* t = e.addComponent<eng::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    return t;
}

// A screen canvas of its own, above the game's, kept across scene loads.
eng::Entity* screenCanvas(eng::World& world, const char* name, int sortingOrder) {
    eng::Entity* root = world.createEntity(name);
    auto* canvas = root->addComponent<eng::Canvas>();
    canvas->sortingOrder = sortingOrder;
    root->dontDestroyOnLoad();
    return root;
}

constexpr glm::vec4 kPanelColor{0.05f, 0.06f, 0.09f, 1.0f};
constexpr glm::vec4 kAccent{1.0f, 0.62f, 0.2f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kDim{1.0f, 1.0f, 1.0f, 0.7f};

}  // namespace

HouseAdPresenter::HouseAdPresenter() : self_(std::make_shared<HouseAdPresenter*>(this)) {}

HouseAdPresenter::~HouseAdPresenter() {
    remove(ad_);
    remove(banner_);
}

void HouseAdPresenter::remove(eng::EntityRef& entity) {
    if (eng::Entity* e = entity.get()) {
        e->setActive(false);  // off the screen and out of touch tests at once; freed at the frame's end
        e->world().destroy(e);
    }
    entity.reset();
}

void HouseAdPresenter::show(AdFormat format, Finished finished) {
    remove(ad_);  // a new show replaces one still on screen
    format_ = format;
    finished_ = std::move(finished);
    showing_ = true;
    // The callback and the countdown are set before the world is looked up, because the failure
    // path below needs the callback. In that case it runs inside this call, before show returns.
    secondsLeft_ = static_cast<float>(format == AdFormat::Rewarded ? kRewardedSeconds : kInterstitialSeconds);
    eng::World* world = eng::World::current();
    if (!world) {
        eng::log("house advertisement: no world to draw in; the show fails");
        end(AdOutcome::Failed);
        return;
    }
    ad_ = buildAd(*world, format);
    refreshCountdown();
}

void HouseAdPresenter::dismiss() {
    showing_ = false;
    // Dropping the callback is what keeps a dismissed show silent; a caller that still needs it
    // must take it out first, as end does.
    finished_ = nullptr;
    remove(ad_);
    countdown_.reset();
}

void HouseAdPresenter::showBanner() {
    if (banner_) return;
    eng::World* world = eng::World::current();
    if (!world) {
        eng::log("house advertisement: no world to draw the banner in");
        return;
    }
    banner_ = buildBanner(*world);
}

void HouseAdPresenter::hideBanner() { remove(banner_); }

void HouseAdPresenter::update(float seconds) {
    // A rewarded video whose countdown has run out stays at zero and leaves here on later updates,
    // waiting for a click.
    if (!showing_ || secondsLeft_ <= 0.0f) return;
    if (!ad_) {
        // Something outside destroyed the panel: nobody can close it, so the show ends as skipped.
        eng::log("house advertisement: the panel was removed while showing; the show ends as skipped");
        end(AdOutcome::Skipped);
        return;
    }
    // Odd time steps are ignored: a NaN would make the comparisons with zero false from then on,
    // so the countdown would never end, and a negative step would lengthen it.
    if (std::isfinite(seconds) && seconds > 0.0f) secondsLeft_ -= seconds;
    if (secondsLeft_ <= 0.0f) {
        secondsLeft_ = 0.0f;
        // An interstitial ends by itself at zero. A rewarded video goes on to refreshCountdown,
        // which swaps the number for the tap prompt.
        if (format_ == AdFormat::Interstitial) {
            end(AdOutcome::Completed);
            return;
        }
    }
    refreshCountdown();
}

int HouseAdPresenter::secondsShown() const {
    // Rounding up keeps a running countdown from showing 0: 2.1 seconds left shows 3, and 0.2
    // shows 1.
    return secondsLeft_ > 0.0f ? static_cast<int>(std::ceil(secondsLeft_)) : 0;
}

void HouseAdPresenter::refreshCountdown() {
    eng::Entity* e = countdown_.get();
    eng::Text* text = e ? e->getComponent<eng::Text>() : nullptr;
    if (!text) return;
    const int left = secondsShown();
    text->text = left > 0 ? std::to_string(left) : kContinueText;
    // The prompt is much longer than a single digit, so it gets a smaller font.
    text->fontSize = left > 0 ? 120.0f : 56.0f;
}

void HouseAdPresenter::closeClicked() {
    if (!showing_) return;
    // Closing a rewarded video after 2 of its 5 seconds leaves 3 and gives Skipped; at zero the
    // same click gives Completed.
    end(secondsLeft_ > 0.0f ? AdOutcome::Skipped : AdOutcome::Completed);
}

void HouseAdPresenter::panelClicked() {
    if (showing_ && secondsLeft_ <= 0.0f) end(AdOutcome::Completed);
}

void HouseAdPresenter::end(AdOutcome outcome) {
    // The callback is moved out because dismiss clears the member. It is called last, with no
    // member used afterwards, so it finds the presenter idle and may start another show at once.
    Finished finished = std::move(finished_);
    dismiss();
    if (finished) finished(outcome);
}

eng::Entity* HouseAdPresenter::buildAd(eng::World& world, AdFormat format) {
    eng::Entity* root = screenCanvas(world, kAdName, kAdSortingOrder);
    std::weak_ptr<HouseAdPresenter*> self = self_;

    // The panel covers the screen and takes every touch under it.
    eng::Entity* panel = element(world, *root, kPanelName, fill());
    panel->addComponent<eng::Image>()->color = kPanelColor;
    panel->addComponent<eng::Button>()->addListener([self] {
        if (auto alive = self.lock()) (*alive)->panelClicked();
    });

    // Offsets are from the panel's centre, upwards positive. The title spans 100 to 340, the line
    // below it 30 to 90 and the countdown -200 to -40, so the three boxes don't overlap.
    label(*element(world, *panel, "HouseAdTitle", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 220.0f}, {600.0f, 240.0f}}),
          "AD", 200.0f, kAccent);
    label(*element(world, *panel, "HouseAdKind", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 60.0f}, {600.0f, 60.0f}}),
          format == AdFormat::Rewarded ? "Watch to the end for your reward" : "Advertisement", 36.0f, kDim);
    eng::Entity* countdown =
        element(world, *panel, kCountdownName, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -120.0f}, {600.0f, 160.0f}});
    // Left empty here; show calls refreshCountdown right after this method returns, which fills in
    // the first number.
    label(*countdown, "", 120.0f, kWhite);
    countdown_ = countdown;

    // The close control, top right, on top of the panel.
    eng::Entity* close = element(world, *panel, kCloseName, {{1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {-32.0f, -32.0f}, {96.0f, 96.0f}});
    close->addComponent<eng::Image>()->color = {1.0f, 1.0f, 1.0f, 0.18f};
    close->addComponent<eng::Button>()->addListener([self] {
        if (auto alive = self.lock()) (*alive)->closeClicked();
    });
    label(*element(world, *close, "HouseAdCloseLabel", fill()), "X", 56.0f, kWhite);
    return root;
}

// The strip's anchors span the whole bottom edge and its own width is zero, so it is as wide as
// the canvas, while its height is fixed at kBannerHeight.
eng::Entity* HouseAdPresenter::buildBanner(eng::World& world) {
    eng::Entity* root = screenCanvas(world, kBannerName, kBannerSortingOrder);
    // The strip only shows; touches on it still reach the game, as they do past a page's banner.
    eng::Entity* strip =
        element(world, *root, kBannerStripName, {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {0.0f, kBannerHeight}});
    auto* image = strip->addComponent<eng::Image>();
    image->color = {0.08f, 0.11f, 0.16f, 0.85f};
    image->raycastTarget = false;
    label(*element(world, *strip, "HouseAdBannerText", fill()), "AD  -  Advertisement", 30.0f, kDim);
    return root;
}
