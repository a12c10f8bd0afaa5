#include "game/track/ObstacleStackGroup.h"

void ObstacleStackGroup::Describe(eng::TypeBuilder<ObstacleStackGroup>& b) {
    b.field("giveStackNumber", &ObstacleStackGroup::giveStackNumber);
}
ENG_REGISTER_COMPONENT(ObstacleStackGroup);
