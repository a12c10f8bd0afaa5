#pragma once
// Folder game/flow. Include cycles with other game folders, each made by the game's own calls:
//  flow <-> movement: the start touch switches the camera rig on; movement runs while the level is played.
//  flow <-> meta:     a failure shrinks the feedback texts away (RemindManager); they read the
//                     level flow.

#include "engine/core/Component.h"
#include "engine/core/Service.h"

// The level's lifecycle: its start report, whether the crowd is playing, and the two endings with their
// panels and reports. Other subsystems end the level through CompleteLevel and FailLevel.
class GameManager : public eng::Component {
public:
    // The registered instance of the current world (the first live one).
    static constexpr eng::Service<GameManager> instance{};

    eng::EntityRef winPanel;   // "Menu/MenuCanvas/WinUI", found at the first frame
    eng::EntityRef losePanel;  // "Menu/MenuCanvas/LoseUI", found at the first frame
    // True from the player's first valid touch until the level completes or fails.
    bool isPlaying = false;

    // Frame-rate cap asked for at the first frame.
    static constexpr int kFrameRateCap = 300;
    // Local position of the win panel once shown (its world position is first set to the origin).
    static constexpr float kWinPanelLocalX = -906.0f;

    // Ends the level as won: win panel and completion report, once, while playing.
    void CompleteLevel();
    // Ends the level as lost: lose panel and failure report, once, while playing. The clash zone's
    // enemies cheer in every case.
    void FailLevel();
    // Shows an interstitial when the pacing rules allow one.
    void ShowInterstitial();
    // Sets the "victory" trigger on every active clash-zone enemy.
    void FindAllHordeEnemyAndSetAnim();

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    static void Describe(eng::TypeBuilder<GameManager>& b);

private:
    void requestReview();
    // The losing end: panel, report and the fail-area event, whatever state the level is in.
    void reportFailure();
    bool levelSpawned();
    void failUnplayableLevel(int levelNumber);
};
