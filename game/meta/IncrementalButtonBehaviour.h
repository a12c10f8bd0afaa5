#pragma once
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/publisher/BRRewardedAdResult.h"

namespace eng {
class Text;
}

// One upgrade button: it raises one saved level, paying its price (level x 50) when the money
// suffices and otherwise for a watched rewarded video. Its first child's text shows the price (or
// "free" when the upgrade is free for a video), its second child's text the level. Once it has
// offered a video it keeps asking for one, even after a refresh shows a price again. A press that finds
// its shown price out of reach (the money was spent since this screen was refreshed) buys nothing and
// shows "Not enough money!"; no video available shows "Ad not ready".
class IncrementalButtonBehaviour : public eng::Component {
public:
    enum class ButtonType : int32_t {
        EarningLevelButton = 0,
        StackCountButton = 1,
        AttackLevelButton = 2,
        DefenceLevelButton = 3,
    };

    static constexpr int kPriceMultiplier = 50;
    static constexpr float kPressGrow = 0.1f;
    static constexpr float kPressSeconds = 0.1f;

    ButtonType btnType = ButtonType::EarningLevelButton;
    glm::vec3 defaultScale{1.0f};
    int priceMultiplier = kPriceMultiplier;  // set again at the first frame, so a value set in advance never counts
    bool shouldWatchAds = false;
    eng::EntityRef AdsIcon;

    // The press (bound to the button's click).
    void IncreaseLevel();
    // Texts and mode from the current money.
    void ResetText();

    // The saved level this button raises, and its price now.
    int level() const;
    int price() const;
    eng::Text* priceText() const;
    eng::Text* levelText() const;

    void Awake() override;
    void Start() override;
    static void Describe(eng::TypeBuilder<IncrementalButtonBehaviour>& b);

private:
    void SetOnlyRewardedVideo();
    void requestRewarded();
    void onRewardedResult(BRRewardedAdResult result);
    void IncrementalButtonRewardedWatched();
    void DoScale();
    int* savedLevel() const;
    void raiseLevel();
    void refreshScreen();
    void showLevel(int level);
};
