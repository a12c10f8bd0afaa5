#pragma once
#include "engine/core/Component.h"

// Spins its entity about its own up axis, every frame, for as long as it exists.
class Rotator : public eng::Component {
public:
    float rotateSpeed = 200.0f;  // degrees per second

    void Update() override;
    static void Describe(eng::TypeBuilder<Rotator>& b);
};
