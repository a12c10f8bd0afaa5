/*
 * Trades one enemy for one crowd member on contact. OnCollisionEnter drops the contacts that must
 * not count, spawns a blood effect, marks this enemy as used, takes the member out through
 * StackingManager and destroys both entities. HordeMechanic is not told: it finds the loss by
 * checking its own list of enemies.
 */
#include "game/clash/HordeEnemyBehaviour.h"

#include "engine/core/Haptics.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/particles/ParticleEffect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/crowd/PlacementBehaviour.h"
#include "game/crowd/StackingManager.h"
#include "game/common/Vocabulary.h"

void HordeEnemyBehaviour::OnCollisionEnter(const eng::Collision& collision) {
    if (isCollided || !collision.collider || !collision.collider->entity().compareTag(Tag::StackMan)) return;
    eng::Entity& member = collision.collider->entity();
    auto* placement = member.getComponent<PlacementBehaviour>();
    // A member on its way out (killed by another enemy this step, or dying of something else) dies once.
    if (member.pendingDestroy() || (placement && placement->isDying())) return;
    if (!bloodExplosion.empty()) {
        const glm::vec3 at = transform().position() + glm::vec3(0.0f, kBloodRise, 0.0f);
        if (eng::Entity* blood = world().instantiate(bloodExplosion, at, transform().rotation())) {
            // Tinted like the enemy itself.
            eng::Transform* firstChild = transform().child(0);
            // The mesh is looked for on the first child alone. With no child, mesh, effect or
            // material the blood still appears, in its own colour.
            auto* mesh = firstChild ? firstChild->entity().getComponent<eng::SkinnedMeshRenderer>() : nullptr;
            auto* effect = blood->getComponentInChildren<eng::ParticleEffect>();
            if (mesh && effect && mesh->sharedMaterial()) effect->setStartColor(mesh->sharedMaterial()->color());
        }
    }
    eng::haptic(eng::HapticKind::SoftImpact);
    if (placement) placement->BloodSplash();
    // From here on a further contact of this enemy fails the first check above, so one enemy
    // cannot take two members while its own destruction is pending.
    isCollided = true;
    if (StackingManager::instance) StackingManager::instance->RemoveKilled(&member);
    eng::destroy(&member);
    eng::destroy(&entity());
    eng::log(member.name());
}

void HordeEnemyBehaviour::Describe(eng::TypeBuilder<HordeEnemyBehaviour>& b) {
    b.field("isCollided", &HordeEnemyBehaviour::isCollided).field("bloodExplosion", &HordeEnemyBehaviour::bloodExplosion);
}
ENG_REGISTER_COMPONENT(HordeEnemyBehaviour);
