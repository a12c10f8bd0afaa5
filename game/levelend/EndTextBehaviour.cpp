/*
 * Detaches its entity at Start, so the former parent's later movement or scaling no longer affects
 * it.
 */
#include "game/levelend/EndTextBehaviour.h"

void EndTextBehaviour::Start() { transform().setParent(nullptr, true); }

ENG_REGISTER_COMPONENT(EndTextBehaviour);
