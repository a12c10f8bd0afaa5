#include "game/track/KillManager.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "engine/physics/Collider.h"
#include "game/common/Vocabulary.h"
#include "game/crowd/ColorEquality.h"
#include "game/crowd/PlacementBehaviour.h"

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
        if (seen.insert((static_cast<uint64_t>(id.generation) << 32) | id.index).second) killList[kept++] = killList[i];
    }
    killList.resize(kept);
    member.lastAreaIsRight = false;
}

void KillManager::OnMemberLeavesColorArea(PlacementBehaviour& member, eng::Collider& area) {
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

void KillManager::Describe(eng::TypeBuilder<KillManager>&) {}
ENG_REGISTER_COMPONENT(KillManager);
