#pragma once
#include "engine/core/Component.h"

namespace eng {
class BoxCollider;
}

// A ramp that throws the crowd's leader up and lets it land on the lower track behind it. It fires
// once: the first crowd member entering its box trigger volume switches that volume off.
class RampBehaviour : public eng::Component {
public:
    static constexpr float kRise = 1.0f;  // how far the leader is thrown up
    static constexpr float kRiseSeconds = 0.6f;
    static constexpr float kLandingHeight = -0.7910268f;  // world height of the track the leader lands on
    static constexpr float kLandSeconds = 0.6f;

    void OnTriggerEnter(eng::Collider& other) override;
    static void Describe(eng::TypeBuilder<RampBehaviour>& b);

private:
    // The ramp's own box trigger volume (the first box when none is a trigger), or null.
    eng::BoxCollider* ownTriggerBox() const;
    static void throwLeader();
    static void landLeader();
};
