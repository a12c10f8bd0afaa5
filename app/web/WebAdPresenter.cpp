/*
 * Shows one full-screen advertisement at a time and matches the page's reports to it by id. show()
 * takes a new id, the page later calls web_ad_ended, and ended() runs the stored callback only if
 * that id is still on screen.
 */
#include "app/web/WebAdPresenter.h"

#include <emscripten/emscripten.h>

#include "app/web/BrowserCalls.h"

namespace {
WebAdPresenter* live = nullptr;  // the presenter of the running mediation service
int nextShow = 1;
}  // namespace

WebAdPresenter::WebAdPresenter() { live = this; }

WebAdPresenter::~WebAdPresenter() {
    if (showing_) {
        web_ad_hide();
        cover(false);
    }
    // A newer presenter may have registered itself already, and its pointer must survive this
    // one's end.
    if (live == this) live = nullptr;
}

void WebAdPresenter::show(AdFormat format, Finished finished) {
    // The replaced show's callback is dropped without a call, and a late report of its id no
    // longer matches.
    if (showing_) web_ad_hide();
    finished_ = std::move(finished);
    showing_ = nextShow++;
    const bool rewarded = format == AdFormat::Rewarded;
    web_ad_show(showing_, rewarded ? 1 : 0, rewarded ? kRewardedSeconds : kInterstitialSeconds);
    cover(true);
}

void WebAdPresenter::cover(bool covering) {
    if (covering_) covering_(covering);
}

void WebAdPresenter::dismiss() {
    if (!showing_) return;
    showing_ = 0;
    finished_ = nullptr;
    web_ad_hide();
    cover(false);
}

void WebAdPresenter::showBanner() { web_ad_banner(1); }
void WebAdPresenter::hideBanner() { web_ad_banner(0); }

void WebAdPresenter::ended(int id, int outcome) {
    if (!live || live->showing_ != id) return;
    live->showing_ = 0;
    // Moved out and cleared first, so the callback can start another show from within.
    Finished finished = std::move(live->finished_);
    live->finished_ = nullptr;
    live->cover(false);
    const AdOutcome result = outcome == 0 ? AdOutcome::Completed : outcome == 1 ? AdOutcome::Skipped : AdOutcome::Failed;
    if (finished) finished(result);
}

extern "C" EMSCRIPTEN_KEEPALIVE void web_ad_ended(int id, int outcome) { WebAdPresenter::ended(id, outcome); }
