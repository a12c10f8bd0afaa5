/*
 * Drives the crowd through the end of a level along two separate paths. On a ladder level, the
 * finish line leads to a routine on the roster that gathers the members in a grid, hangs them in a
 * column and hands over to the camera. At an arena, entering a colour area fixes a member's fate
 * in shouldDie, and a timed routine later has it carried out. The methods are static: the state
 * lives on the roster, the members and the shared managers, and the routines check the roster
 * again after a wait before using it.
 */
#include "game/levelend/CrowdFinale.h"

#include <algorithm>
#include <vector>

#include "engine/core/Haptics.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/common/Vocabulary.h"
#include "game/crowd/PlacementBehaviour.h"
#include "game/crowd/StackingManager.h"
#include "game/movement/CameraFollow.h"
#include "game/movement/DirectionalLightManager.h"
#include "game/movement/PlayerMovement.h"
#include "game/movement/SnakeMovement.h"
#include "game/flow/GameManager.h"
#include "game/levelend/LevelEndAISystem.h"
#include "game/levelend/LevelEndAreaBehaviour.h"
#include "game/levelend/LevelEndColorGroupBehaviour.h"
#include "game/meta/RemindManager.h"
#include "game/colour/ColorSetManager.h"
#include "game/track/DroneBehaviour.h"
#include "engine/particles/ParticleEffect.h"
#include "engine/physics/Collider.h"

// This outer routine only launches the real one and ends at once, so waiting for it does not wait
// for the finale.
eng::Routine CrowdFinale::FinishSequence(StackingManager& roster) {
    roster.startRoutine(finishOnRoster(roster));
    co_return;
}

// Fills rows of seven towards +x, each new row one spacing further along -z. Index 9 is row 1,
// column 2, which gives corner.x + 0.6 and corner.z - 0.3.
glm::vec3 CrowdFinale::GridSpot(const glm::vec3& corner, float y, int index) {
    const int row = index / kGridWidth, column = index % kGridWidth;
    return {corner.x + kGridSpacing * column, y, corner.z - kGridSpacing * row};
}

// Index 0 hangs at the top itself; index 3 hangs 3 * 0.644 = 1.932 below it.
glm::vec3 CrowdFinale::ColumnSpot(const glm::vec3& top, int index) {
    return {top.x, top.y - kColumnStep * index, top.z};
}

eng::Routine CrowdFinale::finishOnRoster(StackingManager& roster) {
    // A second start ends here. The flag is set before the first wait, so no other start can slip
    // in while this one is suspended.
    if (roster.isEnded) co_return;
    // The plain reference would dangle if the roster were destroyed during a wait; this one tests
    // false instead.
    eng::Ref<StackingManager> self(&roster);
    eng::World& world = roster.world();
    roster.isEnded = true;
    if (PlayerMovement::instance) PlayerMovement::instance->mainCharacter = nullptr;
    if (CameraFollow::instance) CameraFollow::instance->LevelEndCameraAction();
    if (DirectionalLightManager::instance) DirectionalLightManager::instance->RotateLight();
    // Members gone since the last clean-up have no place in the grid.
    auto& list = roster.myStackList;
    list.erase(std::remove_if(list.begin(), list.end(), [](const eng::EntityRef& m) { return !m; }), list.end());
    eng::trace("finish", {{"members", static_cast<int>(list.size())}});

    const eng::Entity* cornerEntity = world.find(EntityName::FirstPlaceTransform);
    const eng::Entity* first = list.empty() ? nullptr : list.front().get();
    if (!cornerEntity) eng::log("no finish grid corner in the level: the crowd gathers where it stands");
    // Without a corner entity the grid is anchored at the first member, or at the origin when the
    // crowd is empty.
    const glm::vec3 corner = cornerEntity ? cornerEntity->transform().position()
                                          : (first ? first->transform().position() : glm::vec3(0.0f));
    // The height comes from the first member when there is one, so a corner placed higher or lower
    // does not lift or sink the crowd.
    const float y = first ? first->transform().position().y : corner.y;
    eng::Random& random = world.random();
    for (size_t i = 0; i < list.size(); ++i) {
        eng::Entity* member = list[i].get();
        if (!member) continue;
        // The jitter cannot make neighbours swap places: at a spacing of 0.3, two members leaning
        // towards each other by 0.095 are still 0.11 apart. Separate statements also fix the order
        // of the two draws.
        const float u = random.range(-kGridJitter, kGridJitter);
        const float w = random.range(-kGridJitter, kGridJitter);
        eng::tween::moveTo(member, GridSpot(corner, y, static_cast<int>(i)) + glm::vec3(u, 0.0f, w), kGridSeconds);
        if (auto* placement = member->getComponent<PlacementBehaviour>()) placement->SetAnimToHang();
    }

    co_await eng::WaitSeconds{kBeforeColumnSeconds};
    if (!self) co_return;
    if (CameraFollow::instance) {
        CameraFollow::instance->EndRotation();
        // This is the entity that the loop below moves from spot to spot.
        CameraFollow::instance->endTarget = roster.levelEndCamTarget;
    }
    const eng::Entity* topEntity = roster.firstStackPos.get();
    if (!topEntity) eng::log("no top for the finish column in the level: the column hangs from the grid's corner");
    const glm::vec3 top = topEntity ? topEntity->transform().position() : corner;
    eng::World* w = &world;
    for (size_t i = 0; i < roster.myStackList.size(); ++i) {
        // The test is for a finger on the screen, not for a new tap. While one is held down, the
        // loop goes on after each 0.05-second pause.
        co_await eng::WaitUntil{[w] { return w->input().touchCount() >= 1; }};
        if (!self) co_return;
        const glm::vec3 spot = ColumnSpot(top, static_cast<int>(i));
        if (eng::Entity* target = roster.levelEndCamTarget.get()) eng::tween::moveTo(target, spot, kCamTargetSeconds);
        if (eng::Entity* member = roster.myStackList[i].get()) {
            eng::tween::jumpTo(member, spot, kJumpPerMember * static_cast<float>(i), 1, kJumpSeconds).onComplete([] {
                eng::haptic(eng::HapticKind::SoftImpact);
            });
            // The half-second turn runs alongside the jump and is done before the member lands at
            // 1.2 seconds.
            eng::tween::rotateTo(member, glm::vec3(0.0f, 180.0f, 0.0f), kTurnSeconds);
            if (auto* placement = member->getComponent<PlacementBehaviour>()) placement->SetAnimToHang();
        }
        // The last member skips this pause, as the longer wait before scoring follows directly.
        if (i + 1 < roster.myStackList.size()) co_await eng::WaitSeconds{kBetweenMembersSeconds};
        if (!self) co_return;
    }
    // After the last member (also when deaths shortened the list meanwhile) the column is scored.
    co_await eng::WaitSeconds{kBeforeEndgameSeconds};
    if (!self) co_return;
    if (CameraFollow::instance) CameraFollow::instance->Endgame();
    co_await eng::WaitSeconds{kBetweenMembersSeconds};
}

namespace {
// The first four values are points in time, in seconds from the start of the routine, and must
// ascend. Each wait is the difference between two neighbours: 2.0, 1.0, 1.0 and 2.8 seconds.
constexpr float kCloseFalseAt = 2.0f;
constexpr float kDroneAt = 3.0f;
constexpr float kVerdictAt = 4.0f;
constexpr float kFailCheckAt = 6.8f;
constexpr float kAreaSpeed = 2.85f;
constexpr float kAreaMinDistance = 0.15f;
constexpr float kPlaceSeconds = 0.8f;
// Largest offsets from the area's position, along x and along z.
constexpr float kSpotAcross = 0.05f;
constexpr float kSpotAlong = 1.2f;
constexpr float kShrinkSeconds = 1.0f;

// The player side of the arena's timeline, with t = 0 when the crowd's last member went in.
eng::Routine playerVerdicts(StackingManager& roster) {
    eng::Ref<StackingManager> self(&roster);
    eng::World& world = roster.world();
    co_await eng::WaitSeconds{kCloseFalseAt};
    if (!self) co_return;
    if (LevelEndColorGroupBehaviour::instance) LevelEndColorGroupBehaviour::instance->CloseFalseAreas();
    co_await eng::WaitSeconds{kDroneAt - kCloseFalseAt};
    if (!self) co_return;
    // The drone flies in for the verdicts.
    if (DroneBehaviour* drone = DroneBehaviour::instance.get())
        if (eng::Entity* body = drone->Drone.get()) body->setActive(true);
    co_await eng::WaitSeconds{kVerdictAt - kDroneAt};
    if (!self) co_return;
    for (eng::Entity* e : world.findAllWithTag(Tag::StackMan))
        if (auto* member = e->getComponent<PlacementBehaviour>()) member->CheckLevelEndStatus();
    co_await eng::WaitSeconds{kFailCheckAt - kVerdictAt};
    if (!self) co_return;
    // Condemned members lost their tag in CheckStatus 2.8 seconds earlier, so an empty result
    // means that nobody survived, even if bodies are still in the scene.
    if (world.findAllWithTag(Tag::StackMan).empty() && GameManager::instance) GameManager::instance->FailLevel();
}
}  // namespace

// Both routines run on the roster side by side, and neither waits for the other. Without an AI
// system only the player's timeline runs.
void CrowdFinale::StartCheckingProgress(StackingManager& roster) {
    roster.startRoutine(playerVerdicts(roster));
    if (LevelEndAISystem* ai = LevelEndAISystem::instance.get()) roster.startRoutine(ai->CheckAndKillProcess());
}

void CrowdFinale::OnMemberEntersColorArea(PlacementBehaviour& member, eng::Collider& area) {
    // These two steps run on every entry, repeated ones included; what follows the check below
    // happens once per member.
    if (RemindManager::instance) RemindManager::instance->ShowTutorialHand();
    if (PlayerMovement::instance) PlayerMovement::instance->isLevelEnd = true;
    // Taken in once. A member still popping in (its scale is tweening) is taken in too: no later entry
    // would come for it, and it would neither fight nor let the last member start the verdicts.
    if (member.isEnteredLevelEndColorArea) return;
    member.isEnteredLevelEndColorArea = true;
    if (PlayerMovement::instance) PlayerMovement::instance->speed = kAreaSpeed;
    if (SnakeMovement::instance) SnakeMovement::instance->minDistance = kAreaMinDistance;
    eng::haptic(eng::HapticKind::SoftImpact);
    const auto* areaKind = area.entity().getComponent<LevelEndAreaBehaviour>();
    // The fate is decided here but carried out later by CheckStatus. An area without a
    // LevelEndAreaBehaviour counts as a false one.
    member.shouldDie = !(areaKind && areaKind->isTrueArea);
    StackingManager* roster = StackingManager::instance.get();
    if (roster) {
        auto& list = roster->myStackList;
        // The member at the back of the list is taken as the crowd's last, and its entry sets off
        // the countdown to the verdicts.
        if (!list.empty() && list.back().get() == &member.entity()) {
            if (ColorSetManager::instance) ColorSetManager::instance->DisableOutline();
            roster->DelayStartCheckingProgress();
        }
        // The next member steps in line directly behind.
        if (roster->stackmanCount > 1 && list.size() > 1 && list[0] && list[1]) {
            // Only x and y come from the leader, and the follower keeps its z. With the leader at
            // (1, 0, 10) and the next at (0.4, 0, 9), the next moves to (1, 0, 9). This relies on
            // list[0] still being the leader, so it comes before RemoveFirstStack.
            const glm::vec3 lead = list[0]->transform().position();
            const glm::vec3 next = list[1]->transform().position();
            list[1]->transform().setPosition(glm::vec3(lead.x, lead.y, next.z));
        }
        roster->RemoveFirstStack();
    }
    member.PlaceMeToRandomPoint(area.entity().transform());
}

// The spot lies within 0.05 in x and 1.2 in z of the area, at the member's own height. The member
// may be gone before the 0.8-second walk ends, so the callback holds a Ref and not the reference.
void CrowdFinale::PlaceToRandomPoint(PlacementBehaviour& member, eng::Transform& area) {
    eng::Random& random = member.world().random();
    const float u = random.range(-kSpotAcross, kSpotAcross);
    const float w = random.range(-kSpotAlong, kSpotAlong);
    const glm::vec3 spot(area.position().x + u, member.transform().position().y, area.position().z + w);
    eng::Ref<PlacementBehaviour> self(&member);
    eng::tween::moveTo(&member.entity(), spot, kPlaceSeconds).ease(eng::Ease::Linear).onComplete([self] {
        if (self) self->SetAnimToIdle();
    });
    if (CameraFollow::instance) CameraFollow::instance->StopTheCamera();
}

void CrowdFinale::CheckStatus(PlacementBehaviour& member) {
    if (member.shouldDie) {
        eng::haptic(eng::HapticKind::SoftImpact);
        if (DroneBehaviour* drone = DroneBehaviour::instance.get())
            if (eng::ParticleEffect* muzzle = drone->Muzzle.get()) muzzle->play();
        member.BloodSplash();
        // Losing the tag takes the member out of the fail check, which counts tagged entities
        // while the body is still shrinking.
        member.entity().setTag(Tag::Untagged);
        member.SetAnimToDie();
        // Shrinking is scheduled with a delay, so the death animation is started first.
        member.invoke(Op::DoScaleZero.name, Op::DoScaleZero.delay);
        return;
    }
    if (eng::Entity* s = member.sword.get()) s->setActive(true);
    if (eng::Entity* s = member.shiled.get()) s->setActive(true);
    // Each survivor makes this call, so it repeats when several stand in the true area.
    if (LevelEndColorGroupBehaviour::instance) LevelEndColorGroupBehaviour::instance->CloseTrueArea();
}

// The entity is shrunk but not destroyed here. The outline, switched off when the last member
// entered, comes back as the shrinking starts and not when it ends.
void CrowdFinale::ScaleToZero(PlacementBehaviour& member) {
    eng::tween::scaleTo(&member.entity(), 0.0f, kShrinkSeconds);
    if (ColorSetManager::instance) ColorSetManager::instance->EnableOutline();
}

void CrowdFinale::OnMemberTouchesFinish(PlacementBehaviour& member, eng::Collider& line) {
    member.TriggerTheFinish();
    // With the collider off, later members no longer set off this line; isEnded in finishOnRoster
    // stops a second run that still gets through.
    line.setEnabled(false);
}
