#include "game/movement/PlayerMovement.h"

eng::Ref<PlayerMovement> PlayerMovement::instance;

void PlayerMovement::Awake() {
    if (!instance) instance = this;
}

void PlayerMovement::StandartSpeed() {}

eng::Routine PlayerMovement::BoostMe() { co_return; }

void PlayerMovement::Describe(eng::TypeBuilder<PlayerMovement>& b) {
    b.field("speed", &PlayerMovement::speed)
        .field("mainCharacter", &PlayerMovement::mainCharacter)
        .field("isLevelEnd", &PlayerMovement::isLevelEnd);
    b.op("StandartSpeed", &PlayerMovement::StandartSpeed);
}
ENG_REGISTER_COMPONENT(PlayerMovement);
