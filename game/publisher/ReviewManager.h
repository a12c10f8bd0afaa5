#pragma once
#include <functional>

// What a successful review-flow request hands back, for launching the flow.
struct ReviewInfo {
    int flowId = 0;  // 0: no flow
    bool valid() const { return flowId != 0; }
};

// The in-app review service. Requests complete on a later frame, on the main thread; calls are traced as
// kind "review".
class ReviewManager {
public:
    static constexpr int kNoError = 0;

    ReviewManager();

    // Asks for a review flow; `done(error, info)` runs on a later frame, error kNoError on success.
    void RequestReviewFlow(std::function<void(int error, ReviewInfo info)> done);
    // Shows the review prompt of a requested flow; `done` (optional) runs on a later frame when it closes.
    void LaunchReviewFlow(const ReviewInfo& info, std::function<void()> done = {});
};
