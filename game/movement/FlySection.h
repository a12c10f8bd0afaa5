#pragma once

class PlacementBehaviour;

namespace eng {
class Collider;
}

// A fly section of the track: the crowd takes off in a volume tagged "flyArea" (the camera rises and
// movement speeds up) and lands in one tagged "endFly". The volumes carry no behaviour of their own.
class FlySection {
public:
    static void OnMemberEntersFlyArea(PlacementBehaviour& member, eng::Collider& area);
    static void OnMemberEntersEndFly(PlacementBehaviour& member, eng::Collider& end);
};
