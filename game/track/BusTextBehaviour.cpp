/*
 * Registers the bus label component with the engine's type registry.
 */
#include "game/track/BusTextBehaviour.h"

ENG_REGISTER_COMPONENT(BusTextBehaviour);
