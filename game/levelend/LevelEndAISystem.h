#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Service.h"
#include "engine/core/TypeRegistry.h"

class LevelEndAIColorArea;

// The arena's AI crowd: spawned in a file at its own position, it waits until the player's crowd
// passes the slow-down line, then walks toward the player; the first `howManyAtTrueArea` members are
// steered into the AI's true area and the rest into false areas. Its kill routine closes the false
// areas, kills the members standing in them and closes the true area on the arena's timeline.
class LevelEndAISystem : public eng::Component {
public:
    // The registered instance of the current world (the first live one).
    static constexpr eng::Service<LevelEndAISystem> instance{};

    bool stopForwarding = true;          // the column's leader waits
    eng::TemplateRef levelEndEnemy;      // the AI member
    int levelEndEnemyCount = -1;         // members to spawn; -1: not set by the fight's set-up
    int howManyAtTrueArea = -1;          // area entries still to send to the true area
    std::vector<eng::EntityRef> enemyList;  // the AI column; entry 0 leads
    eng::EntityRef DroneObject;          // shown during the kill routine
    eng::EntityRef trueGateTransform;    // the true AI area
    std::vector<eng::EntityRef> falseGateTransforms;
    bool ChangeToFalseGates = false;     // the leader heads for a false area
    int randX = 0;                       // which false area
    std::vector<eng::Ref<LevelEndAIColorArea>> falseAreas;

    static constexpr float kWalkSpeed = 3.0f;    // toward -z, units per second
    static constexpr float kSteerSpeed = 5.0f;   // sideways, units per second
    static constexpr float kFollowRate = 10.0f;  // per second
    static constexpr float kFileSpacing = 0.25f;
    static constexpr float kTurnShare = 0.1f;
    static constexpr float kSwapSeconds = 0.5f;
    // Members spawned per member counted for the true area.
    static constexpr float kSpawnFactor = 1.5f;

    // The fight's set-up: `aiCount` members end in the true area, one and a half times as many spawn.
    void SetCrowdSize(int aiCount);
    void FindTrueArea();
    void SpawnAIEnemiesCreateTheList();
    // The column's first entry entered an area.
    void RemoveFirstStack();
    void CloseFalseAreas();
    // The AI side's kill routine; run it on the roster, alongside the player's.
    eng::Routine CheckAndKillProcess();
    // Picks a false area for the leader every half second.
    eng::Routine FalseGateSwap();

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;
    static void Describe(eng::TypeBuilder<LevelEndAISystem>& b);

private:
    void closeArea(eng::Entity& area);
    bool swapStarted_ = false;
};
