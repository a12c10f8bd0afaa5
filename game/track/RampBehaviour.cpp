#include "game/track/RampBehaviour.h"

#include "engine/core/Haptics.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/tween/Tweens.h"
#include "game/common/Vocabulary.h"
#include "game/crowd/StackingManager.h"

namespace {
// The crowd's first list entry, or null when there is no crowd or its first member is gone.
eng::Entity* currentLeader() {
    StackingManager* roster = StackingManager::instance.get();
    if (!roster || roster->myStackList.empty()) return nullptr;
    return roster->myStackList.front().get();
}
}  // namespace

eng::BoxCollider* RampBehaviour::ownTriggerBox() const {
    const std::vector<eng::BoxCollider*> boxes = entity().getComponents<eng::BoxCollider>();
    for (eng::BoxCollider* box : boxes)
        if (box->isTrigger) return box;
    return boxes.empty() ? nullptr : boxes.front();
}

void RampBehaviour::OnTriggerEnter(eng::Collider& other) {
    if (!other.compareTag(Tag::StackMan)) return;
    eng::BoxCollider* volume = ownTriggerBox();
    if (volume && !volume->enabled()) return;  // it has fired already
    eng::haptic(eng::HapticKind::RigidImpact);
    if (volume) volume->setEnabled(false);
    throwLeader();
}

void RampBehaviour::throwLeader() {
    eng::Entity* leader = currentLeader();
    if (!leader) return;
    eng::tween::moveY(leader, leader->transform().position().y + kRise, kRiseSeconds)
        .ease(eng::Ease::OutQuad)
        .onComplete(&RampBehaviour::landLeader);
}

void RampBehaviour::landLeader() {
    // Whoever leads the crowd when the throw ends is the one that lands.
    eng::Entity* leader = currentLeader();
    if (!leader) return;
    eng::tween::moveY(leader, kLandingHeight, kLandSeconds).ease(eng::Ease::InSine);
}

void RampBehaviour::Describe(eng::TypeBuilder<RampBehaviour>&) {}
ENG_REGISTER_COMPONENT(RampBehaviour);
