/*
 * Registers the component whose isTrueArea flag tells LevelEndColorGroupBehaviour when to close
 * it.
 */
#include "game/levelend/LevelEndAreaBehaviour.h"

ENG_REGISTER_COMPONENT(LevelEndAreaBehaviour);
