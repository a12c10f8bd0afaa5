/*
 * Hands the ad manager one guarded callback and then starts the video; a new request replaces the
 * callback of the one before.
 */
#include "game/meta/RewardedRequest.h"

#include <memory>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/publisher/BRAdvertisementManager.h"

bool RewardedRequest::show(eng::Component& owner, std::function<void(BRRewardedAdResult)> onResult) {
    BRAdvertisementManager& ads = BRAdvertisementManager::Instance();
    if (!ads.isRewardedVideoAvailable()) return false;
    eng::Ref<eng::Component> live(&owner);
    // Shared, because copying the std::function copies its captures: all copies must see the same
    // flag to stay at one result.
    auto heard = std::make_shared<bool>(false);
    ads.rewardedAdResultCallback = [live, heard, onResult = std::move(onResult)](BRRewardedAdResult result) {
        if (*heard || !live) return;
        *heard = true;
        onResult(result);
    };
    ads.showRewardedVideo();
    return true;
}
