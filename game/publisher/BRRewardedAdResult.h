#pragma once

// How a shown rewarded video ended.
enum class BRRewardedAdResult {
    Failed = 0,    // it could not play
    Skipped = 1,   // it closed before the reward
    Finished = 2,  // the reward was granted
};

// "Failed", "Skipped" or "Finished", for the trace.
inline const char* BRRewardedAdResultName(BRRewardedAdResult result) {
    switch (result) {
        case BRRewardedAdResult::Failed: return "Failed";
        case BRRewardedAdResult::Skipped: return "Skipped";
        case BRRewardedAdResult::Finished: return "Finished";
    }
    return "Failed";
}
