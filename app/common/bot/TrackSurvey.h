#pragma once
#include <vector>

#include <glm/vec4.hpp>

#include "app/common/bot/TrackElement.h"

namespace eng {
class World;
}

// What a player sees of the track ahead: every element still to be met between two distances
// along the track, read from the scene without touching it.
class TrackSurvey {
public:
    // Elements whose far end lies beyond `fromZ` and whose near end lies before `toZ`, nearest first.
    static std::vector<TrackElement> ahead(eng::World& world, float fromZ, float toZ);
    // The crowd's colour now (the shared material of its members); white without a crowd.
    static glm::vec4 crowdColour(eng::World& world);
};
