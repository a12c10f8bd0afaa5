#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Service.h"

class PlacementBehaviour;
class ColorAreaBehaviour;

namespace eng {
class Collider;
}

// The kill queue of the turret sections: crowd members of the wrong colour wait here to be shot,
// the head first, one every `period` seconds; every active turret pair fires at the head as it dies.
class KillManager : public eng::Component {
public:
    // The registered instance of the current world (the first live one).
    static constexpr eng::Service<KillManager> instance{};

    // Members waiting to be killed; element 0 is killed next.
    std::vector<eng::Ref<PlacementBehaviour>> killList;
    // Colour areas a member has entered (kept for the record; the queue does not read it).
    std::vector<eng::Ref<ColorAreaBehaviour>> CAB;
    float period = 0.1f;          // seconds left until the next kill step
    float initPeriodValue = 0.1f;  // the configured period, taken at the first frame

    // One kill step: the head member is shot by every active turret pair and dies. Heads that are
    // gone, or already dying of something else, are dropped first so they never block the queue.
    void DoKillProcess();
    // Every turret of every active activator fires at `target`.
    void FindActivatedTurretsAndShoot(eng::Transform& target);

    // A crowd member entered a colour area: of its own colour the queue empties, of another the member
    // joins the queue's end (once).
    static void OnMemberEntersColorArea(PlacementBehaviour& member, eng::Collider& area);
    // The member's last volume left the area: of another colour it got through and leaves the queue.
    static void OnMemberLeavesColorArea(PlacementBehaviour& member, eng::Collider& area);

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;
    static void Describe(eng::TypeBuilder<KillManager>& b);

private:
    // Drops heads that are null, destroyed, about to be destroyed or dying; true when a live head is left.
    bool dropDeadHeads();
    int shotsFired_ = 0;  // in the current step, for the trace
};
