#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace eng {
class BoxCollider;
class Rigidbody;
class WorldText;
}  // namespace eng

// A count ring: the same choice as a pair of count gates, built as a ring of loose parts (physics
// bodies, kinematic until then) that burst apart when the crowd runs through. Rings stand in pairs;
// entering one switches both off and hides its label.
class RingBehaviour : public eng::Component {
public:
    // Every physics body on the ring and below it, in hierarchy order, taken at the first frame.
    // Element 0 (the ring's own body, else the first part found) stays where it is in a burst.
    std::vector<eng::Ref<eng::Rigidbody>> rigids;
    bool once = false;      // the parts have burst
    int MyNumber = 0;       // as for a count gate
    bool redGate = false;   // as for a count gate
    eng::Ref<eng::WorldText> MyText;       // the label
    eng::Ref<eng::BoxCollider> otherRing;  // the trigger volume of the partner ring

    static constexpr float kBurstForward = 300.0f;  // force along the track on every thrown part
    static constexpr float kBurstSpread = 100.0f;   // sideways and upward force drawn from [-this, this]

    // Throws every part but element 0 off with one push; once per ring.
    void BreakAllParts();
    // Takes members from the rear of the crowd (up to its size), then checks the crowd 0.5 s later.
    // Started as a timed routine by a removing ring.
    eng::Routine DeleteFromList();

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;
    static void Describe(eng::TypeBuilder<RingBehaviour>& b);
};
