#pragma once
#include <functional>

#include "game/publisher/BRRewardedAdResult.h"

namespace eng {
class Component;
}

// A rewarded video asked for on behalf of a screen control. The result handler is set before the video
// is shown (a result that arrives at once is not lost), it is heard only while `owner` lives (a scene
// reload during the video drops it) and at most once (a second result pays nothing).
class RewardedRequest {
public:
    // False, and nothing shown, when no rewarded video is available.
    static bool show(eng::Component& owner, std::function<void(BRRewardedAdResult)> onResult);
};
