/*
 * Registers the component whose isTrueArea flag LevelEndAISystem uses to sort areas.
 */
#include "game/levelend/LevelEndAIColorArea.h"

ENG_REGISTER_COMPONENT(LevelEndAIColorArea);
