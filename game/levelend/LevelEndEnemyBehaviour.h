#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/graphics/Material.h"

// One member of the arena's AI crowd: it runs in the AI column, is placed at a spot in the area it
// walks into, and dies there when that area is a false one.
class LevelEndEnemyBehaviour : public eng::Component {
public:
    eng::Ref<eng::Animator> myAnimator;
    bool shouldDie = false;   // the area it entered last is a false one
    bool once = false;        // it ran the tail's arrival step
    eng::MaterialPtr levelEndEnemyMaterial;  // shared by the whole AI crowd and its true area
    eng::EntityRef sword;
    eng::EntityRef shield;
    eng::TemplateRef bloodExplosion;

    static constexpr float kOutlineSeconds = 0.8f;
    static constexpr float kPlaceSeconds = 0.8f;
    static constexpr float kSpotAcross = 0.05f;
    static constexpr float kSpotAlong = 1.2f;
    static constexpr float kShrinkSeconds = 1.0f;

    void PlaceMeToRandomPoint(eng::Transform& collidedArea);
    void Die();
    void CheckIfDie();
    void BloodSplash();
    void DoScaleZero();
    void EquipmentActive();

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;
    static void Describe(eng::TypeBuilder<LevelEndEnemyBehaviour>& b);

private:
    void tweenOutline(float to);
};
