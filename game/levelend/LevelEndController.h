#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Service.h"
#include "engine/core/TypeRegistry.h"

class EndBlockBehaviour;

// The end-block ladder's scoring: the block the level-end camera target touched last sets the money
// earned (its points times the earning level, halved from level 8 on) and, when it beats the stored
// highscore, becomes the new highscore and carries the highscore mark. The level-end screen's controls
// pay the money through the payout.
class LevelEndController : public eng::Component {
public:
    // The registered instance of the current world (the first live one).
    static constexpr eng::Service<LevelEndController> instance{};

    eng::EntityRef curLevelBlock;                        // the block the camera target touched last
    std::vector<eng::Ref<EndBlockBehaviour>> levelBlocks;  // every block of the ladder
    int currentEarnedMoney = 0;                          // fixed by CheckNewHighscore
    int newHighscore = 0;                                // the points of the block reached
    bool paid = false;                                   // the ladder's money has been paid out
    // The ladder's top of the finish column and its camera target, handed to the crowd's roster.
    eng::EntityRef columnTop;
    eng::EntityRef camTarget;
    // The level-end control that pays the ladder's money: shown once the ladder is scored.
    eng::EntityRef claimButton;

    // Levels above this one earn half.
    static constexpr int kFullEarningsUpToLevel = 7;
    // What the first level pays, whatever block was reached.
    static constexpr int kFirstLevelMoney = 50;

    // Scores the block reached: the money earned and a new highscore. A 0-point block fails the
    // level; a ladder where no block was reached earns nothing and leaves the level to complete.
    void CheckNewHighscore();
    // Pays the ladder's money (50 on level 1) and leads on to the next level (through an interstitial
    // when the pacing allows one). Only the first payment of a level pays.
    void GiveNormalMoney();
    // Pays the lucky wheel's multiplied money instead. Only the first payment of a level pays.
    void GiveLuckyWheelMoney();
    // The stored highscore as read at the first frame.
    int storedHighscore() const { return highscore; }

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    static void Describe(eng::TypeBuilder<LevelEndController>& b);

private:
    void pay(int amount);
    void showClaim();
    void markHighscore(int points);
    int highscore = 0;  // preference "highscore" at the first frame
};
