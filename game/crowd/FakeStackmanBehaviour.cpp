#include "game/crowd/FakeStackmanBehaviour.h"

#include "engine/core/TypeRegistry.h"
#include "game/crowd/LeaderClip.h"

void FakeStackmanBehaviour::Start() {
    parentStickmanAnimator = getComponentInParent<eng::Animator>();
    myAnimator = getComponent<eng::Animator>();
    playLeaderClip(myAnimator.get());
}

void FakeStackmanBehaviour::Describe(eng::TypeBuilder<FakeStackmanBehaviour>&) {}
ENG_REGISTER_COMPONENT(FakeStackmanBehaviour);
