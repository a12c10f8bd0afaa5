/*
 * Handles a touch on a coloured group in two separate parts. The trigger handler belongs to the
 * group: it switches off its volume and makes the parent pair vanish. The static handler decides
 * what the touch means for the member, comparing colours and then either killing it or growing the
 * crowd. Start keeps the volume off until the delayed ActiveCollider call enables it.
 */
#include "game/track/ObstacleStackGroup.h"

#include "engine/core/Haptics.h"
#include "engine/core/TypeRegistry.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/Collider.h"
#include "game/common/Vocabulary.h"
#include "game/crowd/ColorEquality.h"
#include "game/crowd/PlacementBehaviour.h"
#include "game/crowd/StackingManager.h"
#include "game/meta/RemindManager.h"
#include "game/track/StackmanObstacleBehaviour.h"

eng::Collider* ObstacleStackGroup::triggerVolume() const {
    for (eng::Collider* c : entity().getComponents<eng::Collider>())
        if (c->isTrigger) return c;
    return nullptr;
}

void ObstacleStackGroup::Start() {
    if (eng::Collider* volume = triggerVolume()) volume->setEnabled(false);
    // The timer and Describe take the operation's name from the same constant; if they differed,
    // the volume would stay disabled.
    invoke(Op::ActiveCollider.name, Op::ActiveCollider.delay);
}

void ObstacleStackGroup::ActiveCollider() {
    // From now on the group's colour is its own: recolouring the shared material leaves it alone.
    if (auto* renderer = getComponent<eng::MeshRenderer>()) renderer->material();
    if (eng::Collider* volume = triggerVolume()) volume->setEnabled(true);
}

void ObstacleStackGroup::OnTriggerEnter(eng::Collider& other) {
    if (!other.entity().compareTag(Tag::StackMan)) return;
    eng::haptic(eng::HapticKind::MediumImpact);
    // Switched off at the first touch, so members running close behind do not trigger the group
    // again.
    if (eng::Collider* volume = triggerVolume()) volume->setEnabled(false);
    if (auto* pair = getComponentInParent<StackmanObstacleBehaviour>()) pair->DestroySticks();
}

void ObstacleStackGroup::OnMemberEnters(PlacementBehaviour& member, eng::Collider& groupCollider) {
    member.refreshColor();
    glm::vec4 groupColor;
    // Without a readable group colour there is nothing to compare, so the member neither dies nor
    // adds anyone.
    if (!PlacementBehaviour::meshColorOf(groupCollider.entity(), groupColor)) return;
    if (!colorsEqual(groupColor, member.myColor)) {
        member.dieOnObstacle();
        return;
    }
    auto* group = groupCollider.entity().getComponent<ObstacleStackGroup>();
    // A collider without this component counts as 0 members, yet the haptic and the calls below
    // still run.
    const int n = group ? group->giveStackNumber : 0;
    eng::haptic(eng::HapticKind::HeavyImpact);
    if (RemindManager::instance) RemindManager::instance->PositiveAction(n);
    if (StackingManager::instance) StackingManager::instance->CreateStacks(n);
}

void ObstacleStackGroup::Describe(eng::TypeBuilder<ObstacleStackGroup>& b) {
    b.field("giveStackNumber", &ObstacleStackGroup::giveStackNumber);
    b.op(Op::ActiveCollider.name, &ObstacleStackGroup::ActiveCollider);
}
ENG_REGISTER_COMPONENT(ObstacleStackGroup);
