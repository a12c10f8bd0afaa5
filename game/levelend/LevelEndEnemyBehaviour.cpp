/*
 * Drives one AI crowd member through the level end: it runs, settles at a random spot in the
 * colour area it enters, and either stays or dies there. OnTriggerEnter records the verdict in
 * shouldDie and starts the move, but the member dies only once CheckIfDie or Die is called. Die
 * then sets the death animation, drops the tag and schedules DoScaleZero. Outline changes go
 * through the shared material, so one member's tween shows on every renderer that uses it.
 */
#include "game/levelend/LevelEndEnemyBehaviour.h"

#include "engine/core/World.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/particles/ParticleEffect.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/common/Vocabulary.h"
#include "game/levelend/LevelEndAIColorArea.h"
#include "game/levelend/LevelEndAISystem.h"

void LevelEndEnemyBehaviour::Start() {
    myAnimator = getComponent<eng::Animator>();
    if (eng::Animator* a = myAnimator.get()) a->setBool(Anim::Run, true);
    if (auto* mesh = getComponentInChildren<eng::SkinnedMeshRenderer>()) levelEndEnemyMaterial = mesh->sharedMaterial();
    tweenOutline(MaterialProperty::OutlineShown);
}

void LevelEndEnemyBehaviour::tweenOutline(float to) {
    // The lambdas hold this local copy of the pointer, so the tween does not reach through the
    // component's field.
    eng::MaterialPtr material = levelEndEnemyMaterial;
    if (!material) return;
    eng::tween::to([material] { return material->getFloat(MaterialProperty::Outline); },
                   [material](float v) { material->setFloat(MaterialProperty::Outline, v); }, to, kOutlineSeconds, this);
}

void LevelEndEnemyBehaviour::OnTriggerEnter(eng::Collider& other) {
    if (!other.entity().compareTag(Tag::LevelEndColorArea)) return;
    // On its way to a spot it is not counted again.
    if (eng::tween::isTweening(&entity())) return;
    const auto* area = other.entity().getComponent<LevelEndAIColorArea>();
    // An area without a LevelEndAIColorArea counts as a false one, so shouldDie becomes true when
    // area is null.
    shouldDie = !(area && area->isTrueArea);
    LevelEndAISystem* ai = LevelEndAISystem::instance.get();
    // The tail test reads enemyList before RemoveFirstStack is called, and once keeps the arrival
    // step from running again for this member.
    if (ai && !ai->enemyList.empty() && ai->enemyList.back().get() == &entity() && !once) {
        once = true;
        tweenOutline(MaterialProperty::OutlineHidden);
        ai->stopForwarding = true;
    }
    if (ai) ai->RemoveFirstStack();
    PlaceMeToRandomPoint(other.entity().transform());
}

void LevelEndEnemyBehaviour::PlaceMeToRandomPoint(eng::Transform& collidedArea) {
    eng::Random& random = world().random();
    const float u = random.range(-kSpotAcross, kSpotAcross);
    const float w = random.range(-kSpotAlong, kSpotAlong);
    const glm::vec3 area = collidedArea.position();
    // Only x and z are randomised; the member keeps its own height. For an area at x 2, z 10 the
    // spot lies within x 1.95 to 2.05 and z 8.8 to 11.2.
    const glm::vec3 spot(area.x + u, transform().position().y, area.z + w);
    eng::Ref<LevelEndEnemyBehaviour> self(this);
    eng::tween::moveTo(this, spot, kPlaceSeconds).ease(eng::Ease::Linear).onComplete([self] {
        // The member may be gone by the time the move ends, so the handle is tested before use.
        if (!self) return;
        if (eng::Animator* a = self->myAnimator.get()) {
            a->setBool(Anim::Hide, true);
            a->setBool(Anim::Run, false);
        }
    });
}

void LevelEndEnemyBehaviour::CheckIfDie() {
    if (shouldDie) Die();
}

void LevelEndEnemyBehaviour::Die() {
    if (eng::Animator* a = myAnimator.get()) {
        a->setBool(Anim::Die, true);
        a->setBool(Anim::Hide, false);
        a->setBool(Anim::Run, false);
    }
    // Without the tag, StartLevelEndFight does not enlist a member that has already died.
    entity().setTag(Tag::Untagged);
    BloodSplash();
    invoke(Op::DoScaleZero.name, Op::DoScaleZero.delay);
}

void LevelEndEnemyBehaviour::BloodSplash() {
    if (bloodExplosion.empty()) return;
    eng::Entity* blood =
        world().instantiate(bloodExplosion, transform().position() + glm::vec3(0.0f, 0.3f, 0.0f), transform().rotation());
    if (!blood) return;
    // The tint comes from the first child's mesh; if that or its material is missing, the effect
    // keeps its own start colour.
    eng::Transform* first = transform().child(0);
    auto* mesh = first ? first->entity().getComponent<eng::SkinnedMeshRenderer>() : nullptr;
    auto* effect = blood->getComponentInChildren<eng::ParticleEffect>();
    if (effect && mesh && mesh->sharedMaterial()) effect->setStartColor(mesh->sharedMaterial()->color());
}

void LevelEndEnemyBehaviour::DoScaleZero() {
    eng::tween::scaleTo(this, 0.0f, kShrinkSeconds);
    tweenOutline(MaterialProperty::OutlineShown);
}

void LevelEndEnemyBehaviour::EquipmentActive() {
    if (eng::Entity* s = sword.get()) s->setActive(true);
    if (eng::Entity* s = shield.get()) s->setActive(true);
}

void LevelEndEnemyBehaviour::Describe(eng::TypeBuilder<LevelEndEnemyBehaviour>& b) {
    b.field("shouldDie", &LevelEndEnemyBehaviour::shouldDie)
        .field("once", &LevelEndEnemyBehaviour::once)
        .field("sword", &LevelEndEnemyBehaviour::sword)
        .field("shield", &LevelEndEnemyBehaviour::shield)
        .field("bloodExplosion", &LevelEndEnemyBehaviour::bloodExplosion);
    b.op("Die", &LevelEndEnemyBehaviour::Die)
        .op("CheckIfDie", &LevelEndEnemyBehaviour::CheckIfDie)
        .op(Op::DoScaleZero.name, &LevelEndEnemyBehaviour::DoScaleZero)
        .op("EquipmentActive", &LevelEndEnemyBehaviour::EquipmentActive);
}
ENG_REGISTER_COMPONENT(LevelEndEnemyBehaviour);
