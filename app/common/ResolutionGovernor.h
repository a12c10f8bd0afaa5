#pragma once
#include <vector>

// Chooses the drawing buffer's pixel ratio from how long frames take. It starts at the device's
// ratio capped (2 by default: past that a phone's screen shows little more, and the pixels cost
// the same), lowers it a step when frames run long and raises it again only after frames have
// been short for a while; a raise that made frames long again waits twice as long before the
// next try, so the ratio settles instead of see-sawing. It never goes below 1 (or the device's
// ratio, when that is lower).
class ResolutionGovernor {
public:
    struct Settings {
        float cap = 2.0f;           // highest ratio used, whatever the device's
        float step = 0.25f;         // how far one change moves the ratio
        int window = 30;            // frames judged together
        float longFrame = 1.3f;     // a window whose median frame exceeds budget x this is slow
        float veryLongFrame = 2.0f; // ... and this much slower lowers two steps at once
        float shortFrame = 1.12f;   // a window whose median stays under budget x this is fast
        int raiseAfter = 4;         // fast windows in a row before a raise
        int raiseAfterMost = 64;    // the longest that wait grows to
    };

    explicit ResolutionGovernor(float deviceRatio) : ResolutionGovernor(deviceRatio, Settings{}) {}
    ResolutionGovernor(float deviceRatio, Settings settings);

    // One frame took `intervalMs` where `budgetMs` was its share; true when ratio() changed.
    bool frame(double intervalMs, double budgetMs);
    // Forgets the frames seen so far (after a pause or a resize, whose frames say nothing).
    void reset() { frames_.clear(); }

    float ratio() const { return ratio_; }
    float highest() const { return highest_; }
    float lowest() const { return lowest_; }

private:
    bool judge(double budgetMs);

    Settings settings_;
    float highest_;
    float lowest_;
    float ratio_;
    std::vector<double> frames_;
    int fastWindows_ = 0;
    int raiseAfter_;
    int windowsSinceRaise_ = -1;  // -1: the last change was not a raise
};
