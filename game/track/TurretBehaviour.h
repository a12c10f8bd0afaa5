#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/TemplateRef.h"
#include "engine/particles/ParticleEffect.h"

// One turret guarding a colour area: scans while the kill queue is empty, and on each kill step
// fires a bullet at the member being killed, with a muzzle flash and its warning sign up.
class TurretBehaviour : public eng::Component {
public:
    eng::Ref<eng::Animator> myAnimator;    // its own, taken at the first frame
    eng::TemplateRef bullet;               // spawned at the muzzle on every shot
    eng::EntityRef bulletPoint;            // the muzzle
    eng::Ref<eng::ParticleEffect> bulletExp;  // muzzle flash
    eng::EntityRef mainTarget;             // the member last shot at; the turret keeps facing it
    eng::EntityRef WarningSign;            // up while the turret is shooting
    bool once = false;                     // the sign has popped up since the queue was last empty

    static constexpr float kBulletSeconds = 0.15f;
    static constexpr float kSignPopSeconds = 0.2f;

    // Fires one bullet at `target`, or stands down when it is null.
    void ShootTarget(eng::Transform* target);

    void Start() override;
    void Update() override;
    static void Describe(eng::TypeBuilder<TurretBehaviour>& b);

private:
    void standDown();
    void popWarningSign();
};
