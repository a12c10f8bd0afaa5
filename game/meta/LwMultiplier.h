#pragma once
#include "engine/core/Component.h"

// One segment of the lucky wheel (a screen element with a 2D trigger volume, tagged "LwMultiplier"):
// the multiplier the needle picks up when it enters it.
class LwMultiplier : public eng::Component {
public:
    int My_X = 1;
    static void Describe(eng::TypeBuilder<LwMultiplier>& b);
};
