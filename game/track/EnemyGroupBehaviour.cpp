/*
 * Builds a file of figures at start and changes the crowd when its members reach the group. Entry
 * into the group's volume goes through OnTriggerEnter to EnemyGroupAction, which either joins the
 * whole group to the crowd or trades one pair. Contact with a single figure is handled by the
 * static OnMemberMeetsFigure, which leaves enemyList alone. That list is kept front first, and
 * joining and trading both shorten it through removeFrontFigure. The crowd is reached through
 * StackingManager's instance, which may be absent.
 */
#include "game/track/EnemyGroupBehaviour.h"

#include <algorithm>
#include <string>

#include "engine/core/Haptics.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/common/Vocabulary.h"
#include "game/crowd/ColorEquality.h"
#include "game/crowd/PlacementBehaviour.h"
#include "game/crowd/StackingManager.h"
#include "game/flow/GameManager.h"
#include "game/meta/RemindManager.h"
#include "game/movement/PlayerMovement.h"

void EnemyGroupBehaviour::Start() { spawnFigures(); }

void EnemyGroupBehaviour::spawnFigures() {
    enemyList.clear();
    if (enemyNumber < 0 || enemyNumber > kMaxFigures) {
        // The clamped count is written back because clearJoinedFigures later uses it as a bound:
        // 150 becomes 100 and -3 becomes 0, each with a log entry.
        const int fixed = std::clamp(enemyNumber, 0, kMaxFigures);
        eng::log("enemy group '" + name() + "': " + std::to_string(enemyNumber) + " figures taken as " +
                 std::to_string(fixed));
        enemyNumber = fixed;
    }
    if (enemyNumber > 0 && enemyPrefab.empty()) {
        eng::log("enemy group '" + name() + "' has no figure template: it stands empty");
        return;
    }
    const glm::vec3 front = transform().position();
    for (int i = 0; i < enemyNumber; ++i) {
        eng::Entity* figure = world().instantiate(enemyPrefab, &transform());
        if (!figure) break;  // the template is broken; the spawn has said why
        // These are world positions: a group at z = 40 with three figures puts them at 40, 41 and
        // 42.
        figure->transform().setPosition(front + glm::vec3(0.0f, 0.0f, kFigureSpacing * static_cast<float>(i)));
        if (enemyMat)
            for (eng::SkinnedMeshRenderer* skin : figure->getComponentsInChildren<eng::SkinnedMeshRenderer>(true))
                skin->setSharedMaterial(enemyMat);
        enemyList.push_back(figure);
    }
}

void EnemyGroupBehaviour::OnTriggerEnter(eng::Collider& other) {
    if (!other.compareTag(Tag::StackMan)) return;
    const eng::ObjectId member = other.entity().id();
    // Ids stay listed as long as the group exists, so a member that leaves and comes back does not
    // set it off again.
    if (std::find(enteredMembers_.begin(), enteredMembers_.end(), member) != enteredMembers_.end()) return;
    enteredMembers_.push_back(member);
    EnemyGroupAction();
}

void EnemyGroupBehaviour::OnMemberMeetsFigure(PlacementBehaviour& member, eng::Collider& figure) {
    // Refreshed first because the comparison below reads myColor. If the figure's colour cannot be
    // read, both sides are left as they are.
    member.refreshColor();
    glm::vec4 enemyColor;
    if (!PlacementBehaviour::skinnedColorOf(figure.entity(), enemyColor)) return;
    if (!colorsEqual(enemyColor, member.myColor)) {
        member.dieWithEnemy(figure.entity());
        return;
    }
    // The boost and the wave change their managers' state, so they run as the managers' own routines:
    // this member may die before they end.
    if (PlayerMovement* movement = PlayerMovement::instance.get()) movement->startRoutine(movement->BoostMe());
    if (StackingManager* roster = StackingManager::instance.get()) roster->startRoutine(roster->MakeAllStackScale());
    if (RemindManager::instance) RemindManager::instance->PlusAnim();
    // Switched off before the shrink so that the figure is not met again during those 0.2 s. The
    // callback tests its reference because the group may have destroyed the figure in the
    // meantime.
    figure.setEnabled(false);
    eng::haptic(eng::HapticKind::HeavyImpact);
    eng::EntityRef enemy(&figure.entity());
    eng::tween::scaleTo(enemy, 0.0f, kFigureShrinkSeconds).onComplete([enemy] {
        if (enemy) eng::destroy(enemy.get());
    });
}

void EnemyGroupBehaviour::EnemyGroupAction() {
    if (isTrueGate) {
        joinCrowd();
    } else {
        tradeOnePair();
    }
}

void EnemyGroupBehaviour::joinCrowd() {
    // An empty group returns before once is set, so it does not use up its single join.
    if (once || enemyList.empty()) return;
    once = true;
    PlayerMovement* movement = PlayerMovement::instance.get();
    if (movement) movement->startRoutine(movement->DisableEnableInputForASecond());
    switchOffColliders();
    if (movement) movement->StandartSpeed();
    // The size is read before clearJoinedFigures starts emptying the list: five figures ask for
    // five members.
    if (StackingManager* roster = StackingManager::instance.get())
        roster->CreateStacks(static_cast<int>(enemyList.size()));
    startRoutine(clearJoinedFigures());
}

eng::Routine EnemyGroupBehaviour::clearJoinedFigures() {
    // Two bounds: enemyNumber caps the steps, and the empty check ends the loop early when fewer
    // figures were spawned. Five figures take five steps, 0.12 s apart.
    for (int i = 0; i < enemyNumber && !enemyList.empty(); ++i) {
        // An emptied crowd has failed the level: nothing is left to pulse.
        StackingManager* roster = StackingManager::instance.get();
        if (roster && !roster->myStackList.empty()) roster->startRoutine(roster->MakeAllStackScale());
        removeFrontFigure();
        closeUpFigures();
        co_await eng::WaitSeconds{kClearingGapSeconds};
    }
}

void EnemyGroupBehaviour::tradeOnePair() {
    StackingManager* roster = StackingManager::instance.get();
    if (!roster) {
        eng::log("enemy group '" + name() + "' finds no crowd to trade with");
        return;
    }
    if (!enemyList.empty() && !roster->myStackList.empty()) {
        removeFrontFigure();
        // The front entry may already be a dead reference; the splash and the destruction are then
        // skipped, but RemoveFirstStack still runs.
        if (eng::Entity* leader = roster->myStackList.front().get()) {
            if (auto* placement = leader->getComponent<PlacementBehaviour>()) placement->BloodSplash();
            eng::destroy(leader);
        }
        roster->RemoveFirstStack();
        closeUpFigures();
    }
    // Checked whether or not a trade took place, so losing the last member and arriving with an
    // already empty crowd both fail the level.
    if (roster->myStackList.empty() && GameManager::instance) GameManager::instance->FailLevel();
}

void EnemyGroupBehaviour::removeFrontFigure() {
    if (enemyList.empty()) return;
    if (eng::Entity* figure = enemyList.front().get()) eng::destroy(figure);
    // The entry goes even when its figure is already gone, so a call on a non-empty list shortens
    // it by one.
    enemyList.erase(enemyList.begin());
}

void EnemyGroupBehaviour::closeUpFigures() {
    for (const eng::EntityRef& figure : enemyList) {
        if (!figure) continue;
        // The step is measured from where the figure stands now: local z 2 leads to 1.264.
        const float z = figure->transform().localPosition().z;
        eng::tween::localMoveZ(figure, z - kCloseUpDistance, kCloseUpSeconds);
    }
}

void EnemyGroupBehaviour::switchOffColliders() {
    eng::Transform* parent = transform().parent();
    eng::Entity& root = parent ? parent->entity() : entity();
    for (eng::Collider* collider : root.getComponentsInChildren<eng::Collider>(true)) collider->setEnabled(false);
}

void EnemyGroupBehaviour::Describe(eng::TypeBuilder<EnemyGroupBehaviour>& b) {
    b.field("enemyList", &EnemyGroupBehaviour::enemyList)
        .field("once", &EnemyGroupBehaviour::once)
        .field("isTrueGate", &EnemyGroupBehaviour::isTrueGate)
        .field("enemyPrefab", &EnemyGroupBehaviour::enemyPrefab)
        .field("enemyMat", &EnemyGroupBehaviour::enemyMat)
        .field("enemyNumber", &EnemyGroupBehaviour::enemyNumber);
    b.op("EnemyGroupAction", &EnemyGroupBehaviour::EnemyGroupAction);
}
ENG_REGISTER_COMPONENT(EnemyGroupBehaviour);
