#pragma once
#include "engine/core/Component.h"
#include "engine/core/TemplateRef.h"

// One enemy of a clash zone (tagged "HordeEnemy", a body with a collider): the first crowd member
// it collides with dies with it.
class HordeEnemyBehaviour : public eng::Component {
public:
    bool isCollided = false;          // it has already killed a member
    eng::TemplateRef bloodExplosion;  // spawned when it dies

    static constexpr float kBloodRise = 0.3f;

    void OnCollisionEnter(const eng::Collision& collision) override;
    static void Describe(eng::TypeBuilder<HordeEnemyBehaviour>& b);
};
