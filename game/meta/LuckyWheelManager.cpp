/*
 * Runs the wheel from sweep to payout. Start moves the needle by tween, and each tagged segment
 * its trigger enters refreshes currentX, multipliedMoney and the shown offer. A claim passes
 * through a rewarded video and its result callback before LuckyWheelRewardedWatched pays; a
 * refusal starts the interstitial routine instead. Both ways share leaving_ and claimShowing_,
 * which must be checked before acting and set so that the level is left once.
 */
#include "game/meta/LuckyWheelManager.h"

#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Collider2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/common/Vocabulary.h"
#include "game/flow/AdsManager.h"
#include "game/flow/SaveManager.h"
#include "game/flow/SceneManagement.h"
#include "game/levelend/DiamondCollect.h"
#include "game/levelend/LevelEndFightManager.h"
#include "game/meta/GameTexts.h"
#include "game/meta/LevelLeaving.h"
#include "game/meta/LwMultiplier.h"
#include "game/meta/MoneyMath.h"
#include "game/meta/MoneyWarningBehaviour.h"
#include "game/meta/RewardedRequest.h"
#include "game/publisher/Vantor.h"

void LuckyWheelManager::Awake() {
    instance.claim(*this);
    GameTexts::current().languageChanged.subscribe(*this, [this] { ResetMoneyText(); });
}

void LuckyWheelManager::OnDestroy() { instance.release(*this); }

void LuckyWheelManager::Start() {
    if (auto* rect = getComponent<eng::RectTransform>()) {
        eng::Ref<eng::RectTransform> needle(rect);
        auto get = [needle] { return needle->anchoredPosition.x; };
        auto set = [needle](float x) { needle->anchoredPosition.x = x; };
        // The first leg runs from wherever the needle was placed to x = 360. Only then does the
        // endless yoyo start, so it swings between 360 and -360, one second each way.
        eng::tween::to(get, set, kSweepX, kSweepSeconds, this).ease(eng::Ease::Linear).onComplete([needle, get, set] {
            if (!needle) return;
            eng::tween::to(get, set, -kSweepX, kSweepSeconds, needle.get())
                .ease(eng::Ease::Linear)
                .loops(-1, eng::LoopType::Yoyo);
        });
    }
    ResetMoneyText();
}

// With multiplier 3, 20 survivors and earning level 2, the fight is worth 20 x 2 + 50 = 90 and the
// offer is 270. Each step goes through MoneyMath, so a huge level stops at the largest int instead
// of turning negative.
int LuckyWheelManager::OfferFor(int multiplier, int survivors, int earningLevel) {
    const int fightMoney = MoneyMath::add(MoneyMath::times(survivors, earningLevel), kFightBaseMoney);
    return MoneyMath::times(multiplier, fightMoney);
}

void LuckyWheelManager::OnTriggerEnter2D(eng::Collider2D& other) {
    if (!other.entity().compareTag(Tag::LwMultiplier)) return;
    const auto* segment = other.entity().getComponent<LwMultiplier>();
    if (!segment) return;
    currentX = segment->My_X;
    // Without a fight manager the survivors count as 0, so the offer is still the multiplier times
    // the base 50.
    const int survivors =
        LevelEndFightManager::instance ? static_cast<int>(LevelEndFightManager::instance->stackmanList.size()) : 0;
    const int earningLevel = SaveManager::instance ? SaveManager::instance->earningLevel : 1;
    multipliedMoney = OfferFor(currentX, survivors, earningLevel);
    ResetMoneyText();
}

void LuckyWheelManager::ResetMoneyText() {
    if (eng::Text* text = MoneyText.get()) text->text = std::to_string(multipliedMoney) + GameTexts::text(TextKey::MoneySuffix);
}

void LuckyWheelManager::LuckyWheelRequestRewarded() {
    if (leaving_ || claimShowing_) return;
    // The result arrives through a callback that may outlive this component, so it holds a checked
    // reference rather than a bare this.
    eng::Ref<LuckyWheelManager> self(this);
    const bool shown = RewardedRequest::show(*this, [self](BRRewardedAdResult result) {
        if (self) self->LuckyWheelRewardedAdResultCallback(result);
    });
    if (shown) claimShowing_ = true;
    else if (MoneyWarningBehaviour::instance) MoneyWarningBehaviour::instance->AdNotReadyText();
}

void LuckyWheelManager::LuckyWheelRewardedAdResultCallback(BRRewardedAdResult result) {
    // Cleared before the result is judged, so a video that was not finished leaves both controls
    // usable again.
    claimShowing_ = false;
    if (result != BRRewardedAdResult::Finished || leaving_) return;
    LuckyWheelRewardedWatched();
    if (AdsManager::instance) AdsManager::instance->interstitialTimer = 0.0f;
}

void LuckyWheelManager::LuckyWheelRewardedWatched() {
    // This is also registered as an op and can be reached without the callback, so it checks for
    // itself; a second run would pay twice.
    if (leaving_) return;
    leaving_ = true;
    if (DiamondCollect::instance) DiamondCollect::instance->LevelEndDiamond(multipliedMoney);
    if (eng::Entity* next = nextBtn.get()) next->setActive(true);
    // Sent before the next level is loaded, because loading moves the level number on.
    Vantor::Event("lucky_wheel_claimed", SceneManagement::loadLastIndex(),
                  Params::New().Set("rw_earned_money", multipliedMoney));
    LevelLeaving::LoadNextLevel(world());
}

void LuckyWheelManager::NoThanksPressed() {
    if (leaving_ || claimShowing_) return;
    // Set before the routine starts, since the routine spans several frames in which another press
    // could otherwise begin a second departure.
    leaving_ = true;
    startRoutine(LevelLeaving::AfterInterstitial(world()));
}

void LuckyWheelManager::Describe(eng::TypeBuilder<LuckyWheelManager>& b) {
    b.field("MoneyText", &LuckyWheelManager::MoneyText)
        .field("currentX", &LuckyWheelManager::currentX)
        .field("multipliedMoney", &LuckyWheelManager::multipliedMoney)
        .field("nextBtn", &LuckyWheelManager::nextBtn);
    b.op("LuckyWheelRequestRewarded", &LuckyWheelManager::LuckyWheelRequestRewarded)
        .op("NoThanksPressed", &LuckyWheelManager::NoThanksPressed)
        .op("LuckyWheelRewardedWatched", &LuckyWheelManager::LuckyWheelRewardedWatched)
        .op("ResetMoneyText", &LuckyWheelManager::ResetMoneyText);
}
ENG_REGISTER_COMPONENT(LuckyWheelManager);
