/*
 * Runs a first-in, first-out queue of crowd members and kills at most one per timer expiry. The
 * static area handlers feed it: entering an area of another colour appends the member, leaving
 * such an area removes it, and entering one of the member's own colour empties the queue. Start
 * has to save the period before Update counts it down, because one field is both setting and
 * countdown. Each expiry drops dead heads, lets the active turrets fire at the first live one,
 * then kills and unqueues it.
 */
#include "game/track/KillManager.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/colour/ColorAreaBehaviour.h"
#include "game/common/Vocabulary.h"
#include "game/crowd/ColorEquality.h"
#include "game/crowd/PlacementBehaviour.h"
#include "game/crowd/StackingManager.h"
#include "game/track/TurretActivator.h"
#include "game/track/TurretBehaviour.h"

void KillManager::Awake() {
    instance.claim(*this);
}

void KillManager::OnDestroy() { instance.release(*this); }

void KillManager::OnMemberEntersColorArea(PlacementBehaviour& member, eng::Collider& area) {
    member.refreshColor();
    glm::vec4 areaColor;
    if (!PlacementBehaviour::meshColorOf(area.entity(), areaColor) || !instance) return;
    auto& killList = instance->killList;
    if (colorsEqual(areaColor, member.myColor)) {
        // One matching member clears the entries of all the others too, not just its own.
        killList.clear();
        return;
    }
    killList.push_back(&member);
    // Keep the first occurrence of each member, in order (one pass: a crowd crossing the area
    // queues every member in turn).
    std::unordered_set<uint64_t> seen;
    seen.reserve(killList.size());
    size_t kept = 0;
    for (size_t i = 0; i < killList.size(); ++i) {
        const eng::ObjectId id = killList[i].id();
        // The generation fills the high half of the key, so index 5 of generation 2 becomes 2 *
        // 2^32 + 5 and differs from index 5 of generation 3. If A enters again while A, B are
        // queued, the list A, B, A is compacted to A, B and A keeps its place.
        if (seen.insert((static_cast<uint64_t>(id.generation) << 32) | id.index).second) killList[kept++] = killList[i];
    }
    killList.resize(kept);
    member.lastAreaIsRight = false;
}

void KillManager::OnMemberLeavesColorArea(PlacementBehaviour& member, eng::Collider& area) {
    // Set ahead of the early returns, so the member gets this tag whatever the area's colour.
    member.entity().setTag(Tag::StackMan);
    member.refreshColor();
    glm::vec4 areaColor;
    if (!PlacementBehaviour::meshColorOf(area.entity(), areaColor)) return;
    if (colorsEqual(areaColor, member.myColor)) {
        member.lastAreaIsRight = true;
        return;
    }
    // It got through.
    if (!instance) return;
    auto& killList = instance->killList;
    auto it = std::find(killList.begin(), killList.end(), eng::Ref<PlacementBehaviour>(&member));
    if (it != killList.end()) killList.erase(it);
}

void KillManager::Start() { initPeriodValue = period; }

void KillManager::Update() {
    // The counter runs all the time, so the first kill after a member is queued comes within a period.
    if (period > 0.0f) {
        // With a period of 0.1 and frames of 0.04 s the counter goes 0.06, 0.02, -0.02, and the
        // fourth frame kills. The reset drops the overshoot, so one long frame cannot cause
        // several kills.
        period -= world().time().deltaTime;
        return;
    }
    period = initPeriodValue;
    DoKillProcess();
}

bool KillManager::dropDeadHeads() {
    size_t dropped = 0;
    while (dropped < killList.size()) {
        PlacementBehaviour* head = killList[dropped].get();
        // Stops at the first live entry: a dead one behind it stays queued until it reaches the
        // front.
        if (head && !head->isDying() && !head->entity().pendingDestroy()) break;
        ++dropped;
    }
    if (dropped > 0) killList.erase(killList.begin(), killList.begin() + static_cast<std::ptrdiff_t>(dropped));
    return !killList.empty();
}

void KillManager::DoKillProcess() {
    if (!dropDeadHeads()) return;
    eng::Ref<PlacementBehaviour> head = killList.front();
    // Copied now because the trace below still needs the name after the member has been killed.
    const std::string name = head->name();
    shotsFired_ = 0;
    FindActivatedTurretsAndShoot(head->transform());
    if (head) head->KillMe();
    // The head is searched for rather than popped, so if the kill itself changes the queue, no
    // other member is removed by mistake.
    for (auto it = killList.begin(); it != killList.end(); ++it) {
        if (*it == head) {
            killList.erase(it);
            break;
        }
    }
    const int crowd = StackingManager::instance ? static_cast<int>(StackingManager::instance->myStackList.size()) : 0;
    eng::trace("kill", {{"member", name}, {"shots", shotsFired_}, {"queued", static_cast<int>(killList.size())},
                        {"crowd", crowd}});
}

void KillManager::FindActivatedTurretsAndShoot(eng::Transform& target) {
    for (eng::Entity* e : world().findAllWithTag(Tag::TurretActivator)) {
        auto* activator = e->getComponent<TurretActivator>();
        if (!activator || !activator->isOwnTurretsActive) continue;
        for (const eng::EntityRef& turret : {activator->turret1, activator->turret2}) {
            auto* behaviour = turret ? turret->getComponent<TurretBehaviour>() : nullptr;
            if (!behaviour) continue;
            behaviour->ShootTarget(&target);
            ++shotsFired_;
        }
    }
}

void KillManager::Describe(eng::TypeBuilder<KillManager>& b) {
    // Start overwrites initPeriodValue, so period is the field to configure.
    b.field("killList", &KillManager::killList)
        .field("CAB", &KillManager::CAB)
        .field("period", &KillManager::period)
        .field("initPeriodValue", &KillManager::initPeriodValue);
    b.op("DoKillProcess", &KillManager::DoKillProcess);
}
ENG_REGISTER_COMPONENT(KillManager);
