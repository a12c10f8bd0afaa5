#include "game/levelend/LevelEndController.h"

#include <string>

#include "engine/core/Haptics.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/common/LevelEvents.h"
#include "game/common/Vocabulary.h"
#include "game/crowd/StackingManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/ProgressStores.h"
#include "game/flow/SaveManager.h"
#include "game/flow/SceneManagement.h"
#include "game/levelend/DiamondCollect.h"
#include "game/levelend/EndBlockBehaviour.h"
#include "game/meta/LevelLeaving.h"

void LevelEndController::Awake() {
    instance.claim(*this);
    // The camera's end step scores the block the column reached.
    LevelEvents::of(world()).ladderEnded.subscribe(*this, [this] { CheckNewHighscore(); });
}

void LevelEndController::OnDestroy() { instance.release(*this); }

void LevelEndController::Start() {
    highscore = ProgressStores::of(world()).prefs().getInt(FixedName::HighscoreKey, 0);
    if (highscore > 0) markHighscore(highscore);
    // The crowd builds its column where this ladder stands.
    if (StackingManager* roster = StackingManager::instance.get()) {
        if (columnTop) roster->firstStackPos = columnTop;
        if (camTarget) roster->levelEndCamTarget = camTarget;
    }
}

void LevelEndController::markHighscore(int points) {
    for (const eng::Ref<EndBlockBehaviour>& block : levelBlocks)
        if (block && block->myPoint == points) block->ChangeHighScore();
}

void LevelEndController::CheckNewHighscore() {
    const eng::Entity* reached = curLevelBlock.get();
    const EndBlockBehaviour* block = reached ? reached->getComponent<EndBlockBehaviour>() : nullptr;
    if (!block) {
        // The column reached no block: nothing is earned, and the level completes as it is.
        eng::log("the column reached no end block: nothing earned");
        newHighscore = 0;
        currentEarnedMoney = 0;
        showClaim();
        return;
    }
    newHighscore = block->myPoint;
    const int earningLevel = SaveManager::instance ? SaveManager::instance->earningLevel : 1;
    currentEarnedMoney = earningLevel * newHighscore;
    if (SceneManagement::loadLastIndex() > kFullEarningsUpToLevel) currentEarnedMoney /= 2;
    if (newHighscore >= 1 && newHighscore > highscore) {
        eng::haptic(eng::HapticKind::Success);
        markHighscore(newHighscore);
        for (const eng::Ref<EndBlockBehaviour>& other : levelBlocks)
            if (other && other->myPoint != newHighscore) other->NormalBlock();
        ProgressStores::of(world()).prefs().setInt(FixedName::HighscoreKey, newHighscore);
    } else if (newHighscore == 0) {
        eng::haptic(eng::HapticKind::Failure);
        if (GameManager::instance) GameManager::instance->FailLevel();
        return;
    }
    showClaim();
}

void LevelEndController::showClaim() {
    if (eng::Entity* button = claimButton.get()) button->setActive(true);
}

void LevelEndController::GiveNormalMoney() {
    pay(SceneManagement::loadLastIndex() == 1 ? kFirstLevelMoney : currentEarnedMoney);
}

void LevelEndController::GiveLuckyWheelMoney() {
    // The lucky wheel's multiplied money arrives with the wheel; until then the ladder's own stands.
    pay(currentEarnedMoney);
}

void LevelEndController::pay(int amount) {
    // A second press of a level-end control must not pay the same ladder twice.
    if (paid) return;
    paid = true;
    if (eng::Entity* button = claimButton.get()) button->setActive(false);
    if (DiamondCollect::instance) DiamondCollect::instance->LevelEndDiamond(amount);
    else eng::log("no money counter in the scene: the ladder's money is not paid");
    // The claim also leads on once the money is counted: an interstitial when the pacing allows one,
    // then the next level.
    startRoutine(LevelLeaving::AfterCountUp(world()));
}

void LevelEndController::Describe(eng::TypeBuilder<LevelEndController>& b) {
    b.field("curLevelBlock", &LevelEndController::curLevelBlock)
        .field("levelBlocks", &LevelEndController::levelBlocks)
        .field("currentEarnedMoney", &LevelEndController::currentEarnedMoney)
        .field("newHighscore", &LevelEndController::newHighscore)
        .field("columnTop", &LevelEndController::columnTop)
        .field("camTarget", &LevelEndController::camTarget)
        .field("claimButton", &LevelEndController::claimButton);
    b.op("CheckNewHighscore", &LevelEndController::CheckNewHighscore)
        .op("GiveNormalMoney", &LevelEndController::GiveNormalMoney)
        .op("GiveLuckyWheelMoney", &LevelEndController::GiveLuckyWheelMoney);
}
ENG_REGISTER_COMPONENT(LevelEndController);
