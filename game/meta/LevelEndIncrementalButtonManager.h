#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Service.h"

class IncrementalButtonBehaviour;

// The arena's level-end screen: the stat panels during the fight, then the attack and defence upgrade
// buttons and (after a victory) the next button, which gives way to the lucky wheel.
class LevelEndIncrementalButtonManager : public eng::Component {
public:
    // The registered instance of the current world (the first live one).
    static constexpr eng::Service<LevelEndIncrementalButtonManager> instance{};

    std::vector<eng::Ref<IncrementalButtonBehaviour>> Buttons;
    std::vector<eng::EntityRef> Stats;
    eng::EntityRef MyNextButton;
    eng::EntityRef LuckyWheel;

    void ActiveButtons();
    void DeActiveButton();
    void ActiveStats();
    void DeActiveStats();
    void CheckButtonStatus();
    // The next button's press: the buttons go and the lucky wheel opens.
    void ShowLuckyWheel();

    void Awake() override;
    void OnDestroy() override;
    static void Describe(eng::TypeBuilder<LevelEndIncrementalButtonManager>& b);

private:
    void setButtonsActive(bool on);
};
