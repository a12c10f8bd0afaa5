#pragma once
#include <vector>

#include "engine/core/Component.h"

class BusBehaviour;

// A trigger volume of the bus template that runs the bus for the crowd (see BusBehaviour.h).
// A start volume: the first crowd member through it starts the bus and the camera rig's bus move,
// then the volume switches itself off. A door volume: every crowd member that enters it shows the
// bus's next multiplier, once per member.
class BusTrigger : public eng::Component {
public:
    eng::Ref<BusBehaviour> bus;  // the bus it runs; empty: the registered bus
    bool isDoor = false;         // false: the start volume; true: the door volume

    void OnTriggerEnter(eng::Collider& other) override;
    static void Describe(eng::TypeBuilder<BusTrigger>& b);

private:
    BusBehaviour* target() const;
    std::vector<eng::EntityRef> boarded_;  // members the door has counted
};
