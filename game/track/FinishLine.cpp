/*
 * Ends the level after the first crowd member crosses. OnTriggerEnter latches crossed, then
 * reaches CompleteLevel directly or through a delayed call by name. CompleteLevel looks at the
 * roster at that later moment, so a finish sequence that has marked it ended during the wait keeps
 * control. OnMemberEnters is a separate, static way in that hands a member to that sequence.
 */
#include "game/track/FinishLine.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/common/Vocabulary.h"
#include "game/crowd/PlacementBehaviour.h"
#include "game/crowd/StackingManager.h"
#include "game/flow/GameManager.h"

namespace {
// Shared by the delayed invoke and the registration in Describe, so the two names stay equal.
constexpr const char* kCompleteOperation = "CompleteLevel";
}  // namespace

void FinishLine::OnTriggerEnter(eng::Collider& other) {
    if (crossed || !other.entity().compareTag(Tag::StackMan)) return;
    crossed = true;
    const StackingManager* roster = StackingManager::instance.get();
    eng::trace("finish", {{"members", roster ? static_cast<int>(roster->myStackList.size()) : 0}});
    // A delay of zero or less completes the level within this same call.
    if (completeDelay > 0.0f) {
        invoke(kCompleteOperation, completeDelay);
    } else {
        CompleteLevel();
    }
}

void FinishLine::OnMemberEnters(PlacementBehaviour& member, eng::Collider& line) {
    member.TriggerTheFinish();
    line.setEnabled(false);
}

void FinishLine::CompleteLevel() {
    if (const StackingManager* roster = StackingManager::instance.get(); roster && roster->isEnded) return;
    // GameManager completes only a level still being played, so a second call changes nothing.
    if (GameManager* game = GameManager::instance.get()) game->CompleteLevel();
}

void FinishLine::Describe(eng::TypeBuilder<FinishLine>& b) {
    b.field("completeDelay", &FinishLine::completeDelay).field("crossed", &FinishLine::crossed);
    b.op(kCompleteOperation, &FinishLine::CompleteLevel);
}
ENG_REGISTER_COMPONENT(FinishLine);
