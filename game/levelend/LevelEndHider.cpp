/*
 * Registers a marker component that carries no data or behaviour.
 */
#include "game/levelend/LevelEndHider.h"

ENG_REGISTER_COMPONENT(LevelEndHider);
