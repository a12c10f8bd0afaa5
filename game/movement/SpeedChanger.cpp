/*
 * Sets PlayerMovement's forward speed when a crowd member enters, then disables its own triggers.
 * SetSpeed can also be called directly, which leaves the triggers armed.
 */
#include "game/movement/SpeedChanger.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/common/Vocabulary.h"
#include "game/movement/PlayerMovement.h"

void SpeedChanger::SetSpeed() {
    PlayerMovement* movement = PlayerMovement::instance.get();
    if (!movement) return;
    if (slowMode) {
        movement->speed = PlayerMovement::kColorAreaSpeed;
    } else {
        // Goes through StandartSpeed so that remote tuning applies; the slow speed is a fixed
        // constant.
        movement->StandartSpeed();
    }
}

void SpeedChanger::OnTriggerEnter(eng::Collider& other) {
    if (!other.entity().compareTag(Tag::StackMan)) return;
    SetSpeed();
    // Only the first member to arrive counts.
    for (eng::Collider* own : entity().getComponents<eng::Collider>())
        if (own->isTrigger) own->setEnabled(false);
}

void SpeedChanger::Describe(eng::TypeBuilder<SpeedChanger>& b) {
    b.field("slowMode", &SpeedChanger::slowMode);
    b.op("SetSpeed", &SpeedChanger::SetSpeed);
}
ENG_REGISTER_COMPONENT(SpeedChanger);
