#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Service.h"
#include "engine/core/TypeRegistry.h"

class PlacementBehaviour;

namespace eng {
class Collider;
}

// The kill queue of the turret sections: crowd members of the wrong colour wait here to be shot,
// the head first.
class KillManager : public eng::Component {
public:
    // The registered instance of the current world (the first live one).
    static constexpr eng::Service<KillManager> instance{};

    // Members waiting to be killed; element 0 is killed next.
    std::vector<eng::Ref<PlacementBehaviour>> killList;

    // A crowd member entered a colour area: of its own colour the queue empties, of another the member
    // joins the queue's end (once).
    static void OnMemberEntersColorArea(PlacementBehaviour& member, eng::Collider& area);
    // The member's last volume left the area: of another colour it got through and leaves the queue.
    static void OnMemberLeavesColorArea(PlacementBehaviour& member, eng::Collider& area);

    void Awake() override;
    void OnDestroy() override;
    static void Describe(eng::TypeBuilder<KillManager>& b);
};
