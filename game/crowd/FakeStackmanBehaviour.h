#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"

// An extra figure inside a stackman, so one member looks like several; it joins the crowd's
// animation in step at its first frame. Beside a member that runs along a rail it steps in, so
// that no figure runs outside the rails.
class FakeStackmanBehaviour final : public eng::Component {
public:
    eng::Ref<eng::Animator> parentStickmanAnimator;  // nearest controller up the hierarchy, its own included
    eng::Ref<eng::Animator> myAnimator;              // its own

    // World x inside which a figure stays: the rails' inner faces less a figure's half width.
    static constexpr float kRailInside = 1.18f;

    void Start() override;
    void LateUpdate() override;
    static void Describe(eng::TypeBuilder<FakeStackmanBehaviour>& b);

private:
    glm::vec3 restLocal_{0.0f};  // its place beside the member
    float reach_ = 0.0f;         // how far that place lies from the member, in the world
    bool steppedIn_ = false;
};
