#pragma once
#include "engine/core/Component.h"

// Makes its entity trail a target a little behind it, closing a fixed fraction of the gap each frame.
class LerpFollower : public eng::Component {
public:
    eng::EntityRef target;   // what it trails; empty: it stays
    float lerpSpeed = 0.05f;  // fraction of the gap closed per frame (not per second)

    static constexpr float kBehind = 0.25f;          // how far behind the target, along -z
    static constexpr float kRotationFraction = 0.1f;  // of the turn toward the target per frame

    void Start() override;
    void Update() override;
    static void Describe(eng::TypeBuilder<LerpFollower>& b);
};
