#pragma once
#include "engine/core/Routine.h"

namespace eng {
class World;
}

// How a won level hands over to the next one from its level-end screens.
class LevelLeaving {
public:
    // Between asking for an interstitial and loading the next level.
    static constexpr float kAfterInterstitialSeconds = 0.3f;
    // The longest a claim waits for its money to be counted up on the screen.
    static constexpr float kMaxCountUpSeconds = 3.0f;

    // The next level loads (through the scene manager, so the level number goes up once).
    static void LoadNextLevel(eng::World& world);
    // An interstitial when the pacing allows one, then the next level 0.3 s later. Run it as a routine
    // of the component that leaves; it ends with that component.
    static eng::Routine AfterInterstitial(eng::World& world);
    // The same once the money counter has counted a payout up (at most kMaxCountUpSeconds), so the
    // player sees what was paid.
    static eng::Routine AfterCountUp(eng::World& world);
};
