#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Service.h"
#include "game/publisher/BRRewardedAdResult.h"

namespace eng {
class Text;
}

// The lucky wheel after an arena victory, on its needle: the needle sweeps over the multiplier
// segments, and the segment it entered last multiplies the fight's money (survivors x earning level
// + 50) into the offer. Claiming shows a rewarded video and, once it is watched, pays the offer and
// loads the next level; no thanks asks for an interstitial and loads the next level 0.3 s later,
// paying nothing. Whichever comes first leaves the level; the next level loads once.
class LuckyWheelManager : public eng::Component {
public:
    // The registered instance of the current world (the first live one).
    static constexpr eng::Service<LuckyWheelManager> instance{};

    static constexpr float kSweepX = 360.0f;
    static constexpr float kSweepSeconds = 1.0f;
    static constexpr int kFightBaseMoney = 50;

    eng::Ref<eng::Text> MoneyText;  // shows the offer
    int currentX = 0;               // the multiplier of the segment entered last
    int multipliedMoney = 0;        // the offer
    eng::EntityRef nextBtn;         // shown when the claim is paid

    // The claim control.
    void LuckyWheelRequestRewarded();
    // The no-thanks control.
    void NoThanksPressed();
    void LuckyWheelRewardedAdResultCallback(BRRewardedAdResult result);
    void LuckyWheelRewardedWatched();
    void ResetMoneyText();
    // The offer for a multiplier: x times (fighters left x earning level + 50).
    static int OfferFor(int multiplier, int survivors, int earningLevel);
    bool leaving() const { return leaving_; }

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void OnTriggerEnter2D(eng::Collider2D& other) override;
    static void Describe(eng::TypeBuilder<LuckyWheelManager>& b);

private:
    bool leaving_ = false;       // the level is being left: no further claim or no thanks
    bool claimShowing_ = false;  // the claim's video is on; no thanks waits for its result
};
