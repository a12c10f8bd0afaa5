#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"

// An extra figure inside a stackman, so one member looks like several; it joins the crowd's
// animation in step at its first frame.
class FakeStackmanBehaviour : public eng::Component {
public:
    eng::Ref<eng::Animator> parentStickmanAnimator;  // nearest controller up the hierarchy, its own included
    eng::Ref<eng::Animator> myAnimator;              // its own

    void Start() override;
    static void Describe(eng::TypeBuilder<FakeStackmanBehaviour>& b);
};
