/*
 * Picks the guarded-area variant once, at the start, by comparing the stored level index with a
 * starting level from the remote tuning or a fallback.
 */
#include "game/track/TurretSelectBasedOnLevel.h"

#include "engine/core/TypeRegistry.h"
#include "game/flow/RemoteManager.h"
#include "game/flow/SceneManagement.h"

namespace {
constexpr int kDefaultStartingLevel = 15;  // the remote tuning's own default, for scenes without it
}

void TurretSelectBasedOnLevel::Start() {
    const RemoteManager* remote = RemoteManager::instance.get();
    const int startingLevel = remote ? remote->doubleTripleColorAreaStartingLevel : kDefaultStartingLevel;
    // The comparison is strict: with a starting level of 15, level 15 still gets two areas and
    // level 16 gets three.
    const bool three = threeAreasAt(SceneManagement::loadLastIndex(), startingLevel);
    if (turret_3_Area) turret_3_Area->setActive(three);
    // The opposite value, so the two variants are not both switched on here.
    if (turret_2_Area) turret_2_Area->setActive(!three);
}

void TurretSelectBasedOnLevel::Describe(eng::TypeBuilder<TurretSelectBasedOnLevel>& b) {
    b.field("turret_2_Area", &TurretSelectBasedOnLevel::turret_2_Area)
        .field("turret_3_Area", &TurretSelectBasedOnLevel::turret_3_Area);
}
ENG_REGISTER_COMPONENT(TurretSelectBasedOnLevel);
