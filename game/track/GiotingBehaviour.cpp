/*
 * Moves two blades in turn through a chain of tweens in which each step starts the next: drop,
 * wait, raiseBlade, then DoGiotinAction again with order switched. The callbacks test their
 * references before use, so the chain ends if the guillotine or the moving blade is gone.
 */
#include "game/track/GiotingBehaviour.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"

void GiotingBehaviour::Start() { DoGiotinAction(); }

void GiotingBehaviour::DoGiotinAction() {
    const bool first = order == 0;
    eng::EntityRef blade = first ? gioOne : gioTwo;
    if (!blade) {
        eng::log("guillotine blade missing: the guillotine stops");
        return;
    }
    eng::Ref<GiotingBehaviour> self(this);
    // Measured from the blade's present height: from y = 3 it drops to 2, and raiseBlade later
    // adds the 1 back.
    const float downY = blade->transform().position().y - kDropHeight;
    eng::tween::moveY(blade, downY, kDropSeconds).ease(eng::Ease::InElastic).onComplete([self, blade, first] {
        if (!self) return;
        eng::tween::wait(kDownSeconds, self.get()).onComplete([self, blade, first] {
            if (self) self->raiseBlade(blade, first);
        });
    });
}

void GiotingBehaviour::raiseBlade(eng::EntityRef blade, bool wasFirst) {
    if (!blade) return;
    eng::Ref<GiotingBehaviour> self(this);
    const float upY = blade->transform().position().y + kDropHeight;
    eng::tween::moveY(blade, upY, kRiseSeconds).onComplete([self, wasFirst] {
        if (!self) return;
        // Switched only after the rise, so the other blade waits for this one. An order of 5 moves
        // gioTwo and becomes 0 here.
        self->order = wasFirst ? 1 : 0;
        self->DoGiotinAction();
    });
}

void GiotingBehaviour::Describe(eng::TypeBuilder<GiotingBehaviour>& b) {
    b.field("gioOne", &GiotingBehaviour::gioOne)
        .field("gioTwo", &GiotingBehaviour::gioTwo)
        .field("order", &GiotingBehaviour::order);
    b.op("DoGiotinAction", &GiotingBehaviour::DoGiotinAction);
}
ENG_REGISTER_COMPONENT(GiotingBehaviour);
