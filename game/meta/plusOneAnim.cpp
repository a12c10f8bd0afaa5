/*
 * Registers the component; its motion comes from the PopRiseFadeText base.
 */
#include "game/meta/plusOneAnim.h"

ENG_REGISTER_COMPONENT(plusOneAnim);
