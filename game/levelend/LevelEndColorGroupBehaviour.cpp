/*
 * Closes the player's areas in two separate steps and leads on to the fight. CloseFalseAreas only
 * shuts areas, while CloseTrueArea also turns on the outline and schedules StartLevelEndFight,
 * which passes control to LevelEndFightManager. The flag `once` keeps that second step from
 * running twice.
 */
#include "game/levelend/LevelEndColorGroupBehaviour.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/common/Vocabulary.h"
#include "game/colour/ColorSetManager.h"
#include "game/levelend/LevelEndAreaBehaviour.h"
#include "game/levelend/LevelEndFightManager.h"

namespace {
constexpr float kCloseZSeconds = 1.0f;
constexpr float kCloseXSeconds = 0.4f;
}  // namespace

void LevelEndColorGroupBehaviour::Awake() { instance.claim(*this); }

void LevelEndColorGroupBehaviour::OnDestroy() { instance.release(*this); }

void LevelEndColorGroupBehaviour::Start() { once = false; }

void LevelEndColorGroupBehaviour::closeArea(eng::Entity& area) {
    // Colliders go off before the tweens start, so nothing can enter during the 1.4 seconds of
    // shrinking.
    for (eng::Collider* c : area.getComponents<eng::Collider>()) c->setEnabled(false);
    eng::EntityRef ref(&area);
    eng::tween::scaleZ(&area, 0.0f, kCloseZSeconds).ease(eng::Ease::Linear).onComplete([ref] {
        if (ref) eng::tween::scaleX(ref, 0.0f, kCloseXSeconds);
    });
}

void LevelEndColorGroupBehaviour::CloseFalseAreas() {
    for (const eng::Ref<LevelEndAreaBehaviour>& area : colorAreas) {
        eng::log("close false area - out if");
        if (!area || area->isTrueArea) continue;
        eng::log("close false area - in if");
        closeArea(area->entity());
    }
}

void LevelEndColorGroupBehaviour::CloseTrueArea() {
    if (once) return;
    // Set before any work, so a call for a further survivor returns early and cannot schedule a
    // second fight.
    once = true;
    for (const eng::Ref<LevelEndAreaBehaviour>& area : colorAreas) {
        eng::log("close TRUE area - out if");
        if (!area || !area->isTrueArea) continue;
        eng::log("close TRUE area - in if");
        closeArea(area->entity());
        if (ColorSetManager::instance) ColorSetManager::instance->EnableOutline();
    }
    // Stands outside the loop, so the fight is scheduled even if the list holds no live true area.
    invoke(Op::StartLevelEndFight.name, Op::StartLevelEndFight.delay);
}

void LevelEndColorGroupBehaviour::StartLevelEndFight() {
    // Counted before the manager is looked up, so a handover in an arena without a fight counts
    // too.
    ++fightStarts;
    if (LevelEndFightManager* fight = LevelEndFightManager::instance.get()) {
        fight->StartLevelEndFight();
    } else {
        eng::log("the arena has no fight: the level does not end");
        eng::trace("fight", {{"op", "start"}});
    }
}

void LevelEndColorGroupBehaviour::Describe(eng::TypeBuilder<LevelEndColorGroupBehaviour>& b) {
    b.field("colorAreas", &LevelEndColorGroupBehaviour::colorAreas);
    // StartLevelEndFight is registered under the same Op constant that CloseTrueArea passes to
    // invoke; the two must stay in step.
    b.op("CloseFalseAreas", &LevelEndColorGroupBehaviour::CloseFalseAreas)
        .op("CloseTrueArea", &LevelEndColorGroupBehaviour::CloseTrueArea)
        .op(Op::StartLevelEndFight.name, &LevelEndColorGroupBehaviour::StartLevelEndFight);
}
ENG_REGISTER_COMPONENT(LevelEndColorGroupBehaviour);
