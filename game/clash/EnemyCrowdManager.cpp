/*
 * Spawns enemies around this entity and steers two crowds by overwriting their velocities each
 * physics step. Enemies follow hordeEnemyTarget whenever it is set; the stacked crowd follows
 * hordeTarget only while isHordeZone is on, and in that state both targets also move, dragging
 * their crowds along.
 */
#include "game/clash/EnemyCrowdManager.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/clash/HordeMechanic.h"
#include "game/crowd/StackingManager.h"

void EnemyCrowdManager::CreateTheEnemyList() {
    if (hordeEnemy.empty()) return;
    const glm::vec3 centre = transform().position();
    // Caps the count at kMaxEnemies; zero or a negative count spawns nothing. A second call adds
    // to the list rather than replacing it.
    const int count = enemyCount < HordeMechanic::kMaxEnemies ? enemyCount : HordeMechanic::kMaxEnemies;
    for (int i = 0; i < count; ++i) {
        const float x = world().random().range(-1.0f, 1.0f);
        const float z = world().random().range(-1.0f, 1.0f);
        eng::Entity* enemy = world().instantiate(hordeEnemy, nullptr);
        if (!enemy) return;
        enemy->transform().setPosition(centre + glm::vec3(x, 0.0f, z));
        hordeEnemiesList.push_back(enemy);
    }
}

void EnemyCrowdManager::FixedUpdate() {
    if (hordeEnemyTarget) {
        const glm::vec3 point = hordeEnemyTarget->transform().position();
        for (const eng::EntityRef& enemy : hordeEnemiesList) {
            if (!enemy) continue;
            // Speed grows with distance: a body 2 units from the point gets 20 units per second.
            // The whole velocity is replaced, its vertical part included.
            if (auto* body = enemy->getComponent<eng::Rigidbody>())
                body->setVelocity((point - enemy->transform().position()) * kPull);
        }
    }
    // The enemy pull above has already run, so it does not depend on the zone flag.
    if (!isHordeZone || !hordeTarget || !hordeEnemyTarget) return;
    const glm::vec3 point = hordeTarget->transform().position();
    if (StackingManager::instance) {
        for (const eng::EntityRef& member : StackingManager::instance->myStackList) {
            if (!member) continue;
            if (auto* body = member->getComponent<eng::Rigidbody>())
                body->setVelocity((point - member->transform().position()) * kPull);
        }
    }
    eng::Transform& crowdT = hordeTarget->transform();
    eng::Transform& enemyT = hordeEnemyTarget->transform();
    // The steps are per physics step, not scaled by time, and run along each target's own facing.
    // With both facing the same way and the crowd behind, the gap shrinks by 1/15 + 1/25, about
    // 0.107 units a step.
    crowdT.setPosition(crowdT.position() + crowdT.forward() * kCrowdStep);
    enemyT.setPosition(enemyT.position() - enemyT.forward() * kEnemyStep);
}

void EnemyCrowdManager::Describe(eng::TypeBuilder<EnemyCrowdManager>& b) {
    b.field("enemyCount", &EnemyCrowdManager::enemyCount)
        .field("hordeEnemy", &EnemyCrowdManager::hordeEnemy)
        .field("hordeEnemiesList", &EnemyCrowdManager::hordeEnemiesList)
        .field("hordeEnemyTarget", &EnemyCrowdManager::hordeEnemyTarget)
        .field("hordeTarget", &EnemyCrowdManager::hordeTarget)
        .field("isHordeZone", &EnemyCrowdManager::isHordeZone);
    b.op("CreateTheEnemyList", &EnemyCrowdManager::CreateTheEnemyList);
}
ENG_REGISTER_COMPONENT(EnemyCrowdManager);
