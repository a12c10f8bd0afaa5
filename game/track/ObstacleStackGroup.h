#pragma once
#include "engine/core/Component.h"

class PlacementBehaviour;

namespace eng {
class Collider;
}

// One coloured group of a stack-group pair (tagged "StackGroupObstacle"; its entity carries a mesh
// renderer in the group's colour and a trigger volume): a crowd member of the group's colour adds
// `giveStackNumber` members, any other member dies on it (the member tells them apart). The group
// cannot be touched for its first 0.4 s, and only its first toucher counts.
class ObstacleStackGroup : public eng::Component {
public:
    int giveStackNumber = 3;  // members added for a touch of the crowd's own colour

    // Takes the group's own copy of its material and makes the group touchable; run by name
    // ("ActiveCollider") 0.4 s after the group's first frame.
    void ActiveCollider();

    void Start() override;
    // A crowd member touched the group: of the group's colour it adds members, of another it dies.
    static void OnMemberEnters(PlacementBehaviour& member, eng::Collider& group);

    void OnTriggerEnter(eng::Collider& other) override;
    static void Describe(eng::TypeBuilder<ObstacleStackGroup>& b);

private:
    eng::Collider* triggerVolume() const;
};
