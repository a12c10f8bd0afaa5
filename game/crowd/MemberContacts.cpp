/*
 * Maps the tag of a touched element to the function that answers the contact. The member's trigger
 * handlers ask for a rule by tag, then call it with the member and the element's collider. Both
 * tables are built on first use and only read afterwards, so the rules themselves hold no state
 * here.
 */
#include "game/crowd/MemberContacts.h"

#include <unordered_map>

#include "engine/core/Haptics.h"
#include "game/clash/HordeMechanic.h"
#include "game/colour/FailEventManager.h"
#include "game/colour/PaintGateBehaviour.h"
#include "game/common/Vocabulary.h"
#include "game/crowd/PlacementBehaviour.h"
#include "game/levelend/CrowdFinale.h"
#include "game/movement/FlySection.h"
#include "game/track/EnemyGroupBehaviour.h"
#include "game/track/KillManager.h"
#include "game/track/ObstacleStackGroup.h"
#include "game/track/StageGateBehaviour.h"

namespace {

using Rules = std::unordered_map<std::string, MemberContacts::Rule>;

// Each tag names one kind of element, so at most one rule answers a contact.
const Rules& enterRules() {
    // The lambdas capture nothing, which is what lets them convert to the plain function pointer
    // of Rule. Keys must stay unique: of two entries with the same tag the map would keep just
    // one, without an error.
    static const Rules rules = {
        {Tag::HordeZone, &HordeMechanic::OnMemberEnters},
        {Tag::Enemy, &EnemyGroupBehaviour::OnMemberMeetsFigure},
        {Tag::ColorArea, &KillManager::OnMemberEntersColorArea},
        {Tag::FinishTrigger, &CrowdFinale::OnMemberTouchesFinish},
        // The harmful parts of every hazard: the member dies on them.
        {Tag::obstacle, [](PlacementBehaviour& member, eng::Collider&) { member.dieOnObstacle(); }},
        {Tag::PaintGate, &PaintGateBehaviour::OnMemberEnters},
        {Tag::flyArea, &FlySection::OnMemberEntersFlyArea},
        {Tag::endFly, &FlySection::OnMemberEntersEndFly},
        // A colour ring is felt, nothing more.
        {Tag::ColorRing, [](PlacementBehaviour&, eng::Collider&) { eng::haptic(eng::HapticKind::SoftImpact); }},
        {Tag::LevelEndColorArea, &CrowdFinale::OnMemberEntersColorArea},
        {Tag::ColorStageGate, &StageGateBehaviour::OnMemberEnters},
        {Tag::EventArea, &FailEventManager::OnMemberEntersEventArea},
        {Tag::StackGroupObstacle, &ObstacleStackGroup::OnMemberEnters},
    };
    return rules;
}

const Rules& exitRules() {
    // Only colour areas react to a member leaving; every other tag yields null on exit.
    static const Rules rules = {
        {Tag::ColorArea, &KillManager::OnMemberLeavesColorArea},
    };
    return rules;
}

MemberContacts::Rule find(const Rules& rules, const std::string& tag) {
    // A plain lookup adds no entry for an unknown tag, so the table can stay const.
    const auto it = rules.find(tag);
    return it == rules.end() ? nullptr : it->second;
}

}  // namespace

MemberContacts::Rule MemberContacts::onEnter(const std::string& tag) { return find(enterRules(), tag); }

MemberContacts::Rule MemberContacts::onExit(const std::string& tag) { return find(exitRules(), tag); }
