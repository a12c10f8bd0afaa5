/*
 * Runs an upgrade button that raises one saved level, for money or for a rewarded video. ResetText
 * compares the money with the price and sets the texts and the mode, and IncreaseLevel acts on a
 * press according to that mode. Both ways of paying meet in raiseLevel, which writes the level
 * into SaveManager and saves, and then in refreshScreen, which has the screen's manager reset its
 * buttons. A video's result comes back through a callback, so that path finishes apart from the
 * press.
 */
#include "game/meta/IncrementalButtonBehaviour.h"

#include <string>

#include "engine/core/Haptics.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/crowd/StackingManager.h"
#include "game/flow/AdsManager.h"
#include "game/flow/SaveManager.h"
#include "game/flow/SceneManagement.h"
#include "game/levelend/DiamondCollect.h"
#include "game/meta/GameTexts.h"
#include "game/meta/IncrementalManager.h"
#include "game/meta/LevelEndIncrementalButtonManager.h"
#include "game/meta/MoneyMath.h"
#include "game/meta/MoneyWarningBehaviour.h"
#include "game/meta/RewardedRequest.h"
#include "game/publisher/Vantor.h"

namespace {

using ButtonType = IncrementalButtonBehaviour::ButtonType;

// The event names sent for a purchase with money and for a video reward, the parameter key that
// carries the new level with the former, and the screen to refresh afterwards.
struct ButtonEvents {
    const char* paid;
    const char* key;
    const char* claimed;
    bool startScreen;  // else the level-end screen
};

ButtonEvents eventsOf(ButtonType type) {
    switch (type) {
        case ButtonType::EarningLevelButton:
            return {"income_level_increased", "current_income_level", "earning_incremental_claimed", true};
        case ButtonType::StackCountButton:
            return {"stack_level_increased", "current_stack_level", "stack_incremental_claimed", true};
        case ButtonType::AttackLevelButton:
            return {"attack_level_increased", "current_attack_level", "attack_incremental_claimed", false};
        case ButtonType::DefenceLevelButton:
            return {"defence_level_increased", "current_defence_level", "defence_incremental_claimed", false};
    }
    // Reached only by a value outside the enum; it gives the earning button's names, in line with
    // what Start turns such a type into.
    return {"income_level_increased", "current_income_level", "earning_incremental_claimed", true};
}

// Null when the child or its text is absent. The callers test for that, so a button lacking one of
// the texts still sells its upgrade.
eng::Text* childText(const eng::Entity& button, size_t index) {
    eng::Transform* child = button.transform().child(index);
    return child ? child->entity().getComponent<eng::Text>() : nullptr;
}

int money() { return SaveManager::instance ? SaveManager::instance->money : 0; }

void refreshMoney() {
    if (DiamondCollect::instance) DiamondCollect::instance->UpdateDiamondText();
}

}  // namespace

void IncrementalButtonBehaviour::Awake() {
    // The rest size is taken once, here. Read at a press instead, it could catch the button half
    // grown, and quick presses would add up.
    defaultScale = transform().localScale();
    GameTexts::current().languageChanged.subscribe(*this, [this] { ResetText(); });
}

void IncrementalButtonBehaviour::Start() {
    priceMultiplier = kPriceMultiplier;
    const int type = static_cast<int>(btnType);
    // The field is open to outside data through Describe and may hold any number, so it is checked
    // before the switches rely on it: 7 is logged and becomes the earning button.
    if (type < 0 || type > 3) {
        eng::log("upgrade button '" + name() + "' has button type " + std::to_string(type) +
                 ", which is none of the four; it raises the earning level");
        btnType = ButtonType::EarningLevelButton;
    }
    // Comes after the corrections above, as the price depends on both the type and the multiplier.
    ResetText();
}

// Points straight into SaveManager, so writing through it changes the saved state in memory. Fetch
// it anew instead of keeping it, since it is valid only as long as that manager; it is null
// without one or for an unknown type.
int* IncrementalButtonBehaviour::savedLevel() const {
    SaveManager* save = SaveManager::instance.get();
    if (!save) return nullptr;
    switch (btnType) {
        case ButtonType::EarningLevelButton: return &save->earningLevel;
        case ButtonType::StackCountButton: return &save->StackLevel;
        case ButtonType::AttackLevelButton: return &save->attackLevel;
        case ButtonType::DefenceLevelButton: return &save->defenceLevel;
    }
    return nullptr;
}

int IncrementalButtonBehaviour::level() const {
    const int* saved = savedLevel();
    return saved ? *saved : 0;
}

// Level 3 at a multiplier of 50 costs 150. Without a saved level both the level and the price are
// 0.
int IncrementalButtonBehaviour::price() const { return MoneyMath::times(level(), priceMultiplier); }

eng::Text* IncrementalButtonBehaviour::priceText() const { return childText(entity(), 0); }

eng::Text* IncrementalButtonBehaviour::levelText() const { return childText(entity(), 1); }

void IncrementalButtonBehaviour::showLevel(int value) {
    if (eng::Text* text = levelText()) text->text = GameTexts::text(TextKey::UpgradeLevelPrefix) + std::to_string(value);
}

void IncrementalButtonBehaviour::ResetText() {
    const int p = price();
    // Having exactly the price is enough: at a price of 150, money of 150 keeps the paid offer and
    // 149 turns the button to the video.
    if (money() < p) {
        SetOnlyRewardedVideo();
        return;
    }
    if (eng::Text* text = priceText()) text->text = std::to_string(p) + GameTexts::text(TextKey::MoneySuffix);
    showLevel(level());
    if (eng::Entity* icon = AdsIcon.get()) icon->setActive(false);
}

void IncrementalButtonBehaviour::SetOnlyRewardedVideo() {
    if (eng::Entity* icon = AdsIcon.get()) icon->setActive(true);
    shouldWatchAds = true;
    if (eng::Text* text = priceText()) {
        text->text = GameTexts::text(TextKey::Free);
        text->setAlignment(eng::TextAlignH::Right, eng::TextAlignV::Middle);
    }
    showLevel(level());
    refreshMoney();
}

void IncrementalButtonBehaviour::IncreaseLevel() {
    DoScale();
    // Read once, before the level moves, so that the sum tested is also the sum charged.
    const int p = price();
    if (shouldWatchAds) {
        requestRewarded();
    } else if (money() >= p && savedLevel()) {
        // Without a SaveManager money and price are both 0 and the comparison passes; the
        // savedLevel() test is what keeps this line from dereferencing null.
        SaveManager::instance->money -= p;
        // Follows the deduction because it ends with the save, so a single save comes after both
        // changes.
        raiseLevel();
        const ButtonEvents events = eventsOf(btnType);
        // level() is read after the raise, so the event carries the new level.
        Vantor::Event(events.paid, SceneManagement::loadLastIndex(), Params::New().Set(events.key, level()));
        if (btnType == ButtonType::StackCountButton && StackingManager::instance) StackingManager::instance->GiveOneStack();
        // Spending affects the neighbouring buttons too: with 200 money and two buttons at 150,
        // buying one leaves 50, and the other has to change to the video offer.
        refreshScreen();
    } else if (MoneyWarningBehaviour::instance) {
        MoneyWarningBehaviour::instance->MoneyWarningText();
    }
    refreshMoney();
}

void IncrementalButtonBehaviour::raiseLevel() {
    int* saved = savedLevel();
    if (!saved) return;
    *saved = MoneyMath::nextLevel(*saved);
    SaveManager::instance->SaveManagerSave();
}

void IncrementalButtonBehaviour::requestRewarded() {
    // The button may be gone by the time the video ends, so the callback holds a reference it can
    // test and does not capture `this`.
    eng::Ref<IncrementalButtonBehaviour> self(this);
    const bool shown = RewardedRequest::show(*this, [self](BRRewardedAdResult result) {
        if (self) self->onRewardedResult(result);
    });
    if (!shown && MoneyWarningBehaviour::instance) MoneyWarningBehaviour::instance->AdNotReadyText();
}

void IncrementalButtonBehaviour::onRewardedResult(BRRewardedAdResult result) {
    // Any result other than a finished video leaves the level, the texts and the timer untouched.
    if (result != BRRewardedAdResult::Finished) return;
    IncrementalButtonRewardedWatched();
    if (AdsManager::instance) AdsManager::instance->interstitialTimer = 0.0f;
}

void IncrementalButtonBehaviour::IncrementalButtonRewardedWatched() {
    raiseLevel();
    if (btnType == ButtonType::StackCountButton && StackingManager::instance) StackingManager::instance->GiveOneStack();
    Vantor::Event(eventsOf(btnType).claimed, SceneManagement::loadLastIndex());
    refreshScreen();
    // The refresh above reaches this button only if its screen's manager exists and lists it; this
    // call updates the texts in the other cases as well.
    ResetText();
}

void IncrementalButtonBehaviour::refreshScreen() {
    if (eventsOf(btnType).startScreen) {
        if (IncrementalManager::instance) IncrementalManager::instance->CheckButtonStatus();
    } else if (LevelEndIncrementalButtonManager::instance) {
        LevelEndIncrementalButtonManager::instance->CheckButtonStatus();
    }
}

// Runs on each press, whether or not it buys anything. A button at rest scale 1.0 grows to 1.1 in
// 0.1 s and then takes another 0.1 s to return; the callback tests the entity because it may be
// destroyed in between.
void IncrementalButtonBehaviour::DoScale() {
    eng::haptic(eng::HapticKind::MediumImpact);
    const glm::vec3 rest = defaultScale;
    eng::EntityRef self(&entity());
    eng::tween::scaleTo(self, rest + glm::vec3(kPressGrow), kPressSeconds).onComplete([self, rest] {
        if (self) eng::tween::scaleTo(self, rest, kPressSeconds);
    });
}

void IncrementalButtonBehaviour::Describe(eng::TypeBuilder<IncrementalButtonBehaviour>& b) {
    b.field("btnType", &IncrementalButtonBehaviour::btnType)
        .field("priceMultiplier", &IncrementalButtonBehaviour::priceMultiplier)
        .field("shouldWatchAds", &IncrementalButtonBehaviour::shouldWatchAds)
        .field("AdsIcon", &IncrementalButtonBehaviour::AdsIcon);
    b.op("IncreaseLevel", &IncrementalButtonBehaviour::IncreaseLevel).op("ResetText", &IncrementalButtonBehaviour::ResetText);
}
ENG_REGISTER_COMPONENT(IncrementalButtonBehaviour);
