#pragma once
#include "engine/core/Component.h"
#include "engine/core/Service.h"
#include "game/flow/AiRemoteOptions.h"
#include "game/flow/LevelOptions.h"

// The game's tuning values, read from the remote configuration once when the manager is created and
// kept for the whole app run. The first manager registers as `instance` and survives scene loads; every
// other part reads the values there.
class RemoteManager : public eng::Component {
public:
    // The first live RemoteManager.
    static constexpr eng::Service<RemoteManager> instance{};

    // Built-in values of the two JSON keys (also the records' values before the lookup).
    static constexpr const char* kDefaultAiOptions =
        "{\"AI_Atk_lvl\":[1,1,1,1,1,2,3,3,3,4,4,4,3,4,5,3,3],"
        "\"AI_Def_lvl\":[1,1,1,1,2,2,3,3,3,3,2,4,2,4,4,3,2],"
        "\"AI_Count\":[8,15,15,16,17,13,21,23,21,22,16,13,14,23,17,19,15]}";
    static constexpr const char* kDefaultLevelOptions =
        "{\"uniqueLevels\":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17],"
        "\"recurringLevels\":[5,6,7,8,9,10,11,12,13,14,15,16,17]}";

    LevelOptions levelOptions = defaultLevelOptions();
    aiRemoteOptions AI_options = defaultAiOptions();
    float interstitialFrequency = 30.0f;               // seconds
    int interstitialStartLevel = 2;
    float moveSpeed = 4.2f;                            // world units per second
    float swerveSpeed = 0.25f;
    bool quillonInput = false;
    int doubleTripleColorAreaStartingLevel = 15;

    // The records the built-in JSON texts describe.
    static LevelOptions defaultLevelOptions();
    static aiRemoteOptions defaultAiOptions();

    void Awake() override;
    void OnDestroy() override;
    static void Describe(eng::TypeBuilder<RemoteManager>& b);

private:
    void lookUpValues();
};
