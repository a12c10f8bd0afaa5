#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

// One coloured group of a stack-group pair (tagged "StackGroupObstacle"): a crowd member of the
// group's colour adds `giveStackNumber` members; any other member dies on it.
class ObstacleStackGroup : public eng::Component {
public:
    int giveStackNumber = 3;  // members added for a touch of the crowd's own colour

    static void Describe(eng::TypeBuilder<ObstacleStackGroup>& b);
};
