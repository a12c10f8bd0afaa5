#pragma once
// Shared by the upgrade, fight and lucky-wheel tests: the real game booted at a level with the saved
// progress a test asks for, the advertisement service's readiness, and presses of its screen controls.
#include <string>

#include "engine/ui/UISystem.h"
#include "game/flow/AdsManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveManager.h"
#include "game/publisher/AdMediation.h"
#include "game/publisher/BRAdvertisementManager.h"
#include "tests/game/flow/FlowTestSupport.h"

namespace moneytest {

struct Progress {
    int money = 0;
    int earningLevel = 1;
    int StackLevel = 1;
    int attackLevel = 1;
    int defenceLevel = 1;
};

class MoneyLoopTest : public flowtest::FlowTest {
protected:
    // Boots at `level` with `progress` saved (the level scene is loaded again to read it), and lets the
    // advertisement service load when `adsReady`.
    void bootWith(int level, Progress progress, bool adsReady = true) {
        run.reset();  // one world at a time
        run = std::make_unique<flowtest::GameRun>(data.path());
        AdMediation::setAvailability(run->world(), adsReady ? AdAvailability::Ready : AdAvailability::Never);
        run->setStoredLevel(level);
        run->boot();
        SaveManager& s = *SaveManager::instance;
        s.money = progress.money;
        s.earningLevel = progress.earningLevel;
        s.StackLevel = progress.StackLevel;
        s.attackLevel = progress.attackLevel;
        s.defenceLevel = progress.defenceLevel;
        s.SaveManagerSave();
        run->reload();
        if (adsReady) run->seconds(2.0f);  // initialised, a video and an interstitial loaded
    }
    SaveManager& save() { return *SaveManager::instance; }
    GameManager& game() { return *GameManager::instance; }
    AdsManager& ads() { return *AdsManager::instance; }
    bool press(const std::string& control) {
        const bool clicked = eng::UISystem::of(run->world()).click(control);
        run->frames(1);
        return clicked;
    }
    // Ends the rewarded video on screen as a player would (delivered at the next frame).
    void endVideo(const std::string& result) {
        ASSERT_TRUE(AdMediation::simulatedResult(result));
        run->frames(3);
    }
    int notices(const std::string& text) const { return run->count("notice", "text", text); }

    std::unique_ptr<flowtest::GameRun> run;
};

}  // namespace moneytest
