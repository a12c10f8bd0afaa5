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

    // The next level loads (through the scene manager, so the level number goes up once).
    static void LoadNextLevel(eng::World& world);
    // An interstitial when the pacing allows one, then the next level 0.3 s later. Run it as a routine
    // of the component that leaves; it ends with that component.
    static eng::Routine AfterInterstitial(eng::World& world);
};
