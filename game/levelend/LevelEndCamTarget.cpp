/*
 * Passes each end block touched to LevelEndController, whose CheckNewHighscore later scores the
 * one stored.
 */
#include "game/levelend/LevelEndCamTarget.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/common/Vocabulary.h"
#include "game/levelend/LevelEndController.h"

void LevelEndCamTarget::OnTriggerEnter(eng::Collider& other) {
    if (!other.entity().compareTag(Tag::endBlock)) return;
    eng::log("Dummy collided :" + other.entity().name());
    // Each touch overwrites the one before: after blocks 3, 4 and 5, block 5 is scored.
    if (LevelEndController::instance) LevelEndController::instance->curLevelBlock = &other.entity();
}

ENG_REGISTER_COMPONENT(LevelEndCamTarget);
