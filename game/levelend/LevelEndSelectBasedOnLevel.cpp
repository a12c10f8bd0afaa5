/*
 * Switches on one of two arena variants by the level number, with a threshold of 15 when there is
 * no RemoteManager.
 */
#include "game/levelend/LevelEndSelectBasedOnLevel.h"

#include "game/flow/RemoteManager.h"
#include "game/flow/SceneManagement.h"

void LevelEndSelectBasedOnLevel::Awake() {
    // Chosen before the first frame, so only the active variant's managers wake and register.
    const int threshold = RemoteManager::instance ? RemoteManager::instance->doubleTripleColorAreaStartingLevel : 15;
    // The threshold itself still plays two areas: with 15, level 15 gets two and level 16 gets
    // three.
    const bool three = UsesThreeAreas(SceneManagement::loadLastIndex(), threshold);
    if (eng::Entity* v = levelEnd_3_Area.get()) v->setActive(three);
    if (eng::Entity* v = levelEnd_2_Area.get()) v->setActive(!three);
}

void LevelEndSelectBasedOnLevel::Describe(eng::TypeBuilder<LevelEndSelectBasedOnLevel>& b) {
    b.field("levelEnd_2_Area", &LevelEndSelectBasedOnLevel::levelEnd_2_Area)
        .field("levelEnd_3_Area", &LevelEndSelectBasedOnLevel::levelEnd_3_Area);
}
ENG_REGISTER_COMPONENT(LevelEndSelectBasedOnLevel);
