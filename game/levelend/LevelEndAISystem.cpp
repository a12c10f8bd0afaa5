/*
 * Runs the AI column from spawning to the closing of its areas. Start settles the crowd size,
 * finds the areas and spawns the members; the arenaEntered event then lets Update move the leader,
 * while the others trail the entry ahead of them. RemoveFirstStack hands the lead to the next
 * member and, once the true area's quota is used up, turns the column to the false side.
 * CheckAndKillProcess works on its own clock and ends the column's movement through
 * CloseFalseAreas, which disables this component.
 */
#include "game/levelend/LevelEndAISystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/common/LevelEvents.h"
#include "game/common/Vocabulary.h"
#include "game/levelend/LevelEndAIColorArea.h"
#include "game/levelend/LevelEndEnemyBehaviour.h"
#include "game/levelend/LevelEndFightManager.h"

namespace {
constexpr float kCloseZSeconds = 1.0f;
constexpr float kCloseXSeconds = 0.4f;
// These four marks are seconds from the start of CheckAndKillProcess. They must stay in ascending
// order, because the routine waits for the differences between them.
constexpr float kCloseFalseAt = 2.0f;
constexpr float kDroneAt = 3.0f;
constexpr float kKillAt = 4.0f;
constexpr float kCloseTrueAt = 4.5f;
}  // namespace

void LevelEndAISystem::Awake() {
    instance.claim(*this);
    // The crowd reaching the arena's slow-down line releases the AI column.
    LevelEvents::of(world()).arenaEntered.subscribe(*this, [this] { stopForwarding = false; });
}

void LevelEndAISystem::OnDestroy() { instance.release(*this); }

// Clamping at 0 also replaces the -1 "not set" marks, so Start keeps a size given earlier, even an
// empty one. The spawn count is cut to a whole number: 4 gives 6 members, 5 gives 7 (from 7.5) and
// 1 gives 1.
void LevelEndAISystem::SetCrowdSize(int aiCount) {
    aiCount = std::max(aiCount, 0);
    howManyAtTrueArea = aiCount;
    levelEndEnemyCount = static_cast<int>(static_cast<float>(aiCount) * kSpawnFactor);
}

void LevelEndAISystem::Start() {
    // Without the fight's set-up (an arena without a fight) the level's own AI count stands.
    if (levelEndEnemyCount < 0 || howManyAtTrueArea < 0) SetCrowdSize(LevelEndFightManager::CurrentStrength().aiCount);
    // The areas must be found before spawning, which takes the members' colour from the true area.
    FindTrueArea();
    SpawnAIEnemiesCreateTheList();
    stopForwarding = true;
}

// Appends to falseGateTransforms without clearing it, so a second call would list the false areas
// twice. If several areas are marked true, the last one found is used.
void LevelEndAISystem::FindTrueArea() {
    for (LevelEndAIColorArea* area : entity().getComponentsInChildren<LevelEndAIColorArea>()) {
        if (area->isTrueArea) trueGateTransform = &area->entity();
        else falseGateTransforms.push_back(&area->entity());
    }
    if (!trueGateTransform) eng::log("the AI crowd's arena has no true area: its leader keeps to its own lane");
}

void LevelEndAISystem::SpawnAIEnemiesCreateTheList() {
    // Stays empty when there is no true area or it has no mesh renderer; the members then keep the
    // template's own material.
    eng::MaterialPtr aiColour;
    if (eng::Entity* area = trueGateTransform.get())
        if (auto* renderer = area->getComponent<eng::MeshRenderer>()) aiColour = renderer->material();
    const glm::vec3 at = transform().position();
    const glm::quat turn = transform().rotation();
    for (int i = 0; i < levelEndEnemyCount; ++i) {
        // All members spawn on the same spot; the first Update spreads them into a file.
        eng::Entity* member = world().instantiate(levelEndEnemy, at, turn);
        if (!member) break;  // the template is missing: logged once by the loader
        if (aiColour)
            if (auto* mesh = member->getComponentInChildren<eng::SkinnedMeshRenderer>()) mesh->setSharedMaterial(aiColour);
        enemyList.push_back(member);
    }
}

void LevelEndAISystem::Update() {
    // Destroyed members are dropped first, because the code below dereferences the entries
    // unchecked. If the leader is gone, the next member takes over. Such losses do not lower
    // howManyAtTrueArea; only RemoveFirstStack does.
    enemyList.erase(std::remove_if(enemyList.begin(), enemyList.end(), [](const eng::EntityRef& m) { return !m; }),
                    enemyList.end());
    if (enemyList.empty()) return;
    const float dt = world().time().deltaTime;
    if (!stopForwarding) {
        eng::Transform& lead = enemyList.front()->transform();
        lead.setPosition(lead.position() + glm::vec3(0.0f, 0.0f, -kWalkSpeed * dt));
        // Defaults to the leader's own x, so without a usable area it walks straight on.
        float targetX = lead.position().x;
        if (ChangeToFalseGates) {
            if (!swapStarted_) {
                swapStarted_ = true;
                startRoutine(FalseGateSwap());
            }
            // The index and the handle are both checked, since the list may be empty or the area
            // already destroyed.
            if (randX >= 0 && randX < static_cast<int>(falseGateTransforms.size()) && falseGateTransforms[randX])
                targetX = falseGateTransforms[randX]->transform().position().x;
        } else if (eng::Entity* area = trueGateTransform.get()) {
            targetX = area->transform().position().x;
        }
        const glm::vec3 p = lead.position();
        // Limits the sideways move to kSteerSpeed without overshooting: at dt 0.02 the step is at
        // most 0.1 units, and a smaller remaining distance is covered exactly.
        const float step = std::clamp(targetX - p.x, -kSteerSpeed * dt, kSteerSpeed * dt);
        lead.setPosition(glm::vec3(p.x + step, p.y, p.z));
    }
    // Runs even while the leader waits, so the file forms before the walk. Going front to back
    // matters: each member reads the position its predecessor was just given.
    for (size_t i = 1; i < enemyList.size(); ++i) {
        eng::Transform& prev = enemyList[i - 1]->transform();
        eng::Transform& cur = enemyList[i]->transform();
        const glm::vec3 c = cur.position(), pp = prev.position();
        // Closes a share of the x and y gap: 0.2 of it at dt 0.02. The cap at 1 keeps a long frame
        // from overshooting the predecessor.
        glm::vec3 next = glm::mix(c, glm::vec3(pp.x, pp.y, c.z), std::min(kFollowRate * dt, 1.0f));
        // The distance in z is fixed, not eased. The column walks toward -z, so adding the spacing
        // puts a member behind; entry 4 stands 1.0 behind the leader.
        next.z = pp.z + kFileSpacing;
        cur.setPosition(next);
        cur.setRotation(glm::slerp(cur.rotation(), prev.rotation(), kTurnShare));
    }
}

eng::Routine LevelEndAISystem::FalseGateSwap() {
    eng::Ref<LevelEndAISystem> self(this);
    while (self) {
        // An arena without false areas keeps the leader on the first (and only) choice.
        const int count = static_cast<int>(falseAreas.size());
        randX = count > 0 ? world().random().range(0, count) : 0;
        co_await eng::WaitSeconds{kSwapSeconds};
    }
}

// Takes the leader off the list without destroying it. With an AI count of 4, six members spawn;
// the fourth call brings the counter to 0 and sets ChangeToFalseGates for the remaining two. The
// check for 0 keeps later calls from counting below it.
void LevelEndAISystem::RemoveFirstStack() {
    if (enemyList.empty()) return;
    enemyList.erase(enemyList.begin());
    if (howManyAtTrueArea != 0) {
        --howManyAtTrueArea;
        if (howManyAtTrueArea == 0) ChangeToFalseGates = true;
    }
}

// Flattens the area along z, then along x, 1.4 seconds in all. The callback holds a handle because
// the area may be destroyed before the first tween completes.
void LevelEndAISystem::closeArea(eng::Entity& area) {
    eng::EntityRef ref(&area);
    eng::tween::scaleZ(&area, 0.0f, kCloseZSeconds).ease(eng::Ease::Linear).onComplete([ref] {
        if (ref) eng::tween::scaleX(ref, 0.0f, kCloseXSeconds);
    });
}

void LevelEndAISystem::CloseFalseAreas() {
    falseAreas.clear();
    for (LevelEndAIColorArea* area : entity().getComponentsInChildren<LevelEndAIColorArea>()) {
        falseAreas.push_back(area);
        if (!area->isTrueArea) closeArea(area->entity());
        // Colliders go off on the true area too, so no area can be entered from here on; the true
        // one stays visible until the routine's last step.
        for (eng::Collider* c : area->entity().getComponents<eng::Collider>()) c->setEnabled(false);
    }
    setEnabled(false);  // the column stops where it stands
}

// The component is checked after each wait, since it may be destroyed while the routine is
// suspended. The waits of 2, 1, 1 and 0.5 seconds add up to the marks at 2, 3, 4 and 4.5.
eng::Routine LevelEndAISystem::CheckAndKillProcess() {
    eng::Ref<LevelEndAISystem> self(this);
    co_await eng::WaitSeconds{kCloseFalseAt};
    if (!self) co_return;
    CloseFalseAreas();
    co_await eng::WaitSeconds{kDroneAt - kCloseFalseAt};
    if (!self) co_return;
    if (eng::Entity* drone = DroneObject.get()) drone->setActive(true);
    co_await eng::WaitSeconds{kKillAt - kDroneAt};
    if (!self) co_return;
    // Searches the whole world, not enemyList, because members that RemoveFirstStack took off the
    // column are no longer in that list.
    for (eng::Entity* e : world().findAllWithTag(Tag::LevelEndEnemy))
        if (auto* member = e->getComponent<LevelEndEnemyBehaviour>(); member && member->shouldDie) member->Die();
    co_await eng::WaitSeconds{kCloseTrueAt - kKillAt};
    if (!self) co_return;
    if (eng::Entity* area = trueGateTransform.get()) closeArea(*area);
}

void LevelEndAISystem::Describe(eng::TypeBuilder<LevelEndAISystem>& b) {
    b.field("stopForwarding", &LevelEndAISystem::stopForwarding)
        .field("levelEndEnemy", &LevelEndAISystem::levelEndEnemy)
        .field("levelEndEnemyCount", &LevelEndAISystem::levelEndEnemyCount)
        .field("howManyAtTrueArea", &LevelEndAISystem::howManyAtTrueArea)
        .field("DroneObject", &LevelEndAISystem::DroneObject)
        .field("ChangeToFalseGates", &LevelEndAISystem::ChangeToFalseGates)
        .field("randX", &LevelEndAISystem::randX)
        .field("falseAreas", &LevelEndAISystem::falseAreas);
    b.op("CloseFalseAreas", &LevelEndAISystem::CloseFalseAreas).op("RemoveFirstStack", &LevelEndAISystem::RemoveFirstStack);
}
ENG_REGISTER_COMPONENT(LevelEndAISystem);
