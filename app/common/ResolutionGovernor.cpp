/*
 * Collects frame times into windows and moves the pixel ratio by the median of each full window.
 * frame() filters and gathers, judge() decides; windows between the fast and slow limits leave the
 * ratio alone, which keeps it from flickering around one threshold.
 */
#include "app/common/ResolutionGovernor.h"

#include <algorithm>
#include <cmath>

namespace {
// A frame this long is a stall (a hidden page, a garbage collection), not the drawing's cost.
constexpr double kStallMs = 250.0;
}  // namespace

ResolutionGovernor::ResolutionGovernor(float deviceRatio, Settings settings)
    : settings_(settings), raiseAfter_(settings.raiseAfter) {
    const float device = std::isfinite(deviceRatio) && deviceRatio > 0.0f ? deviceRatio : 1.0f;
    // A device ratio of 3 with the default cap gives a range of 1 to 2; a device ratio of 0.75
    // gives 0.75 for both ends, so the ratio never moves.
    highest_ = std::min(device, std::max(settings_.cap, 1.0f));
    lowest_ = std::min(1.0f, highest_);
    ratio_ = highest_;
    frames_.reserve(static_cast<size_t>(std::max(settings_.window, 1)));
}

bool ResolutionGovernor::frame(double intervalMs, double budgetMs) {
    // Written as !(x > 0) so that NaN is refused too.
    if (!(intervalMs > 0.0) || intervalMs > kStallMs || !(budgetMs > 0.0)) return false;
    frames_.push_back(intervalMs);
    if (static_cast<int>(frames_.size()) < std::max(settings_.window, 1)) return false;
    const bool changed = judge(budgetMs);
    frames_.clear();
    return changed;
}

bool ResolutionGovernor::judge(double budgetMs) {
    // nth_element places only the middle value, cheaper than a full sort. The median ignores a few
    // odd frames that would pull an average.
    std::nth_element(frames_.begin(), frames_.begin() + frames_.size() / 2, frames_.end());
    const double median = frames_[frames_.size() / 2];
    if (windowsSinceRaise_ >= 0) ++windowsSinceRaise_;

    // With a 16 ms budget and the default settings, a median above 20.8 ms lowers one step, above
    // 32 ms two steps, and below 17.92 ms counts as fast.
    if (median > budgetMs * settings_.longFrame) {
        fastWindows_ = 0;
        // The last raise made frames long again: wait longer before the next one.
        if (windowsSinceRaise_ >= 0 && windowsSinceRaise_ <= settings_.raiseAfter) {
            raiseAfter_ = std::min(raiseAfter_ * 2, settings_.raiseAfterMost);
        }
        windowsSinceRaise_ = -1;
        const int steps = median > budgetMs * settings_.veryLongFrame ? 2 : 1;
        const float lowered = std::max(lowest_, ratio_ - settings_.step * static_cast<float>(steps));
        if (lowered == ratio_) return false;
        ratio_ = lowered;
        return true;
    }
    if (median < budgetMs * settings_.shortFrame) {
        if (++fastWindows_ < raiseAfter_ || ratio_ >= highest_) return false;
        fastWindows_ = 0;
        windowsSinceRaise_ = 0;
        ratio_ = std::min(highest_, ratio_ + settings_.step);
        return true;
    }
    fastWindows_ = 0;
    return false;
}
