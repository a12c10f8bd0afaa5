#include "game/publisher/SimAdPresenter.h"

void SimAdPresenter::show(AdFormat format, Finished finished) {
    (void)format;
    (void)finished;  // the scripted result reaches the mediation layer directly
    showing_ = true;
}

void SimAdPresenter::dismiss() { showing_ = false; }
