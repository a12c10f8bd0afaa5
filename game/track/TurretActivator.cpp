/*
 * Starts a turret section when crowd members reach its trigger volume. The first member slows the
 * crowd and raises the flag for the section's turrets, and each member that enters is set
 * sneaking.
 */
#include "game/track/TurretActivator.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/crowd/PlacementBehaviour.h"
#include "game/common/Vocabulary.h"
#include "game/movement/PlayerMovement.h"

// Clears the flag whatever value the scene stored; once is left as loaded.
void TurretActivator::Start() { isOwnTurretsActive = false; }

void TurretActivator::OnTriggerEnter(eng::Collider& other) {
    if (!other.entity().compareTag(Tag::StackMan)) return;
    auto* member = other.entity().getComponent<PlacementBehaviour>();
    if (!once) {
        // Only the first member: the same section never slows the crowd twice.
        if (PlayerMovement::instance) PlayerMovement::instance->ColorAreaSpeed();
        isOwnTurretsActive = true;
        once = true;
    }
    // Outside the first-entry block, so later members sneak too.
    if (member) member->SetAnimToSneak();
}

void TurretActivator::Describe(eng::TypeBuilder<TurretActivator>& b) {
    b.field("isOwnTurretsActive", &TurretActivator::isOwnTurretsActive)
        .field("once", &TurretActivator::once)
        .field("turret1", &TurretActivator::turret1)
        .field("turret2", &TurretActivator::turret2);
}
ENG_REGISTER_COMPONENT(TurretActivator);
