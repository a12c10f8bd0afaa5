#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Service.h"
#include "engine/core/TypeRegistry.h"

namespace eng {
class Text;
}

// The money counter on the screen and the one way money is paid at a level end: a payout saves the
// new money at once, flies up to 20 money sprites from the screen's centre to the counter, counts the
// counter up one by one and reports the money transaction.
class DiamondCollect : public eng::Component {
public:
    // The registered instance of the current world (the first live one).
    static constexpr eng::Service<DiamondCollect> instance{};

    eng::TemplateRef diamondPrefab;       // one flying money sprite (a screen element)
    eng::Ref<eng::Text> diamondCountTxt;  // the counter
    int diamondCount = 0;                 // what the counter shows while counting up

    static constexpr int kMaxSprites = 20;
    static constexpr int kSpreadX = 250;    // the sprites burst out to +-250 pixels across...
    static constexpr int kSpreadY = 150;    // ... and +-150 up and down
    static constexpr float kBurstMinSeconds = 0.8f;
    static constexpr float kBurstMaxSeconds = 1.3f;
    static constexpr float kFlySeconds = 1.0f;
    static constexpr float kCountUpAfter = 1.0f;
    static constexpr float kCountStepSeconds = 0.01f;
    static constexpr float kPunchShare = 0.4f;
    static constexpr float kPunchSeconds = 0.4f;
    static constexpr float kPunchVibrato = 2.0f;

    // Pays `diamondNumber`: saved at once (saved money plus the amount), then the sprites and the
    // count-up, and the transaction with the new balance.
    void LevelEndDiamond(int diamondNumber);
    // Shows the saved money at once (after spending).
    void UpdateDiamondText();
    // The count-up from `from` by `diamondNum` steps; its first step saves nothing (the payout has).
    eng::Routine MoneyTextUpdate(int from, int diamondNum);
    bool countingUp() const { return moneyPause; }

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;
    static void Describe(eng::TypeBuilder<DiamondCollect>& b);

private:
    void showCount(int value);
    void flySprite(eng::Entity& counter);
    bool moneyPause = false;   // the counter is not refreshed from the saved money
    eng::RoutineId countUp_ = 0;
};
