#include "game/crowd/FakeStackmanBehaviour.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/crowd/PlacementBehaviour.h"
#include "game/crowd/LeaderClip.h"

void FakeStackmanBehaviour::Start() {
    parentStickmanAnimator = getComponentInParent<eng::Animator>();
    myAnimator = getComponent<eng::Animator>();
    playLeaderClip(myAnimator.get());
    restLocal_ = transform().localPosition();
    // From a member at its resting scale, with room to spare (it may still be popping in now).
    reach_ = 1.5f * glm::length(restLocal_) * PlacementBehaviour::kRestScale;
}

void FakeStackmanBehaviour::LateUpdate() {
    eng::Transform* member = transform().parent();
    if (!member) return;
    // Most of the crowd runs well inside the rails: one look at the member's x settles it.
    if (!steppedIn_ && std::abs(member->position().x) + reach_ <= kRailInside) return;
    const glm::vec3 beside = member->transformPoint(restLocal_);
    if (std::abs(beside.x) <= kRailInside) {
        if (steppedIn_) transform().setLocalPosition(restLocal_);
        steppedIn_ = false;
        return;
    }
    transform().setPosition({std::clamp(beside.x, -kRailInside, kRailInside), beside.y, beside.z});
    steppedIn_ = true;
}

void FakeStackmanBehaviour::Describe(eng::TypeBuilder<FakeStackmanBehaviour>&) {}
ENG_REGISTER_COMPONENT(FakeStackmanBehaviour);
