#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TemplateRef.h"

// A simpler clash driver: spawns its enemies around itself on request and pulls both crowds
// towards gathering points that close in every physics step, with no meeting test.
class EnemyCrowdManager : public eng::Component {
public:
    int enemyCount = 0;
    eng::TemplateRef hordeEnemy;
    std::vector<eng::EntityRef> hordeEnemiesList;
    eng::EntityRef hordeEnemyTarget;
    eng::EntityRef hordeTarget;
    bool isHordeZone = false;

    static constexpr float kPull = 10.0f;
    static constexpr float kCrowdStep = 1.0f / 15.0f;
    static constexpr float kEnemyStep = 1.0f / 25.0f;

    void CreateTheEnemyList();

    void FixedUpdate() override;
    static void Describe(eng::TypeBuilder<EnemyCrowdManager>& b);
};
