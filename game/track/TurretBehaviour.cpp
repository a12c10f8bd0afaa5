/*
 * Drives one turret from the shared kill queue. ShootTarget fires at a given member and remembers
 * it, Update keeps the turret turned to it, and an empty queue puts the turret back to searching.
 * The flag once links the two states: the first shot sets it and standDown clears it, so the sign
 * pops once per run of kills.
 */
#include "game/track/TurretBehaviour.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "game/common/Vocabulary.h"
#include "game/track/KillManager.h"

void TurretBehaviour::Start() { myAnimator = getComponent<eng::Animator>(); }

void TurretBehaviour::Update() {
    if (mainTarget) transform().lookAt(mainTarget->transform().position());
    // Runs in each frame with an empty queue, so standDown has to bear being repeated.
    if (KillManager::instance && KillManager::instance->killList.empty()) standDown();
}

void TurretBehaviour::ShootTarget(eng::Transform* target) {
    if (!target) {
        standDown();
        return;
    }
    if (bulletExp) bulletExp->play();
    mainTarget = &target->entity();
    // The position is taken at the moment of firing; the bullet flies to this point even if the
    // member moves on.
    const glm::vec3 aim = target->position();
    if (!bullet.empty()) {
        const glm::vec3 muzzle = bulletPoint ? bulletPoint->transform().position() : transform().position();
        // The template's rotation, then turned to the target.
        eng::Entity* shot = world().instantiate(bullet, nullptr);
        if (shot) {
            shot->transform().setPosition(muzzle);
            shot->transform().lookAt(aim);
            eng::EntityRef flying(shot);
            eng::tween::moveTo(shot, aim, kBulletSeconds).onComplete([flying] {
                if (flying) eng::destroy(flying.get());
            });
        }
    }
    if (!once) popWarningSign();
    if (eng::Animator* a = myAnimator.get()) {
        a->setTrigger(Anim::TurretAttack);
        // Update may have left a search trigger pending, which could pull the animator out of the
        // attack.
        a->resetTrigger(Anim::TurretSearch);
    }
}

void TurretBehaviour::popWarningSign() {
    once = true;
    eng::Entity* sign = WarningSign.get();
    if (!sign) return;
    sign->setActive(true);
    // The current scale is taken as the full size, so it must be read before the sign is set to
    // zero.
    const glm::vec3 rest = sign->transform().localScale();
    sign->transform().setLocalScale(glm::vec3(0.0f));
    eng::tween::scaleTo(sign, rest, kSignPopSeconds);
}

// Leaves mainTarget alone, so the turret goes on facing its last target while that exists.
void TurretBehaviour::standDown() {
    if (eng::Entity* sign = WarningSign.get()) {
        // A pop still running would leave the sign small for the next one.
        if (sign->activeSelf() && eng::tween::isTweening(sign)) eng::tween::kill(sign, true);
        sign->setActive(false);
    }
    if (eng::Animator* a = myAnimator.get()) {
        a->resetTrigger(Anim::TurretAttack);
        a->setTrigger(Anim::TurretSearch);
    }
    once = false;
}

void TurretBehaviour::Describe(eng::TypeBuilder<TurretBehaviour>& b) {
    b.field("bullet", &TurretBehaviour::bullet)
        .field("bulletPoint", &TurretBehaviour::bulletPoint)
        .field("bulletExp", &TurretBehaviour::bulletExp)
        .field("mainTarget", &TurretBehaviour::mainTarget)
        .field("WarningSign", &TurretBehaviour::WarningSign)
        .field("once", &TurretBehaviour::once);
}
ENG_REGISTER_COMPONENT(TurretBehaviour);
