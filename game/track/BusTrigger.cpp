/*
 * Turns crowd members entering a trigger volume into calls on the bus. Anything without the crowd
 * tag is ignored; isDoor then picks the branch, which either starts the bus or calls DoEffect for
 * a member not yet in boarded_.
 */
#include "game/track/BusTrigger.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/common/Vocabulary.h"
#include "game/movement/CameraFollow.h"
#include "game/track/BusBehaviour.h"

BusBehaviour* BusTrigger::target() const {
    if (BusBehaviour* own = bus.get()) return own;
    return BusBehaviour::instance.get();
}

void BusTrigger::OnTriggerEnter(eng::Collider& other) {
    eng::Entity& member = other.entity();
    if (!member.compareTag(Tag::StackMan)) return;
    BusBehaviour* controller = target();
    if (!isDoor) {
        // The volumes go off before the bus starts, so later members do not start it again; this
        // and the camera move happen even when no bus is found.
        for (eng::Collider* volume : entity().getComponents<eng::Collider>()) volume->setEnabled(false);
        if (controller) controller->StartBus();
        if (CameraFollow::instance) CameraFollow::instance->BusPose();
        return;
    }
    // A member touches the door with several volumes of its own: it counts once.
    if (std::find(boarded_.begin(), boarded_.end(), eng::EntityRef(&member)) != boarded_.end()) return;
    boarded_.push_back(&member);
    if (controller) controller->DoEffect();
}

void BusTrigger::Describe(eng::TypeBuilder<BusTrigger>& b) {
    b.field("bus", &BusTrigger::bus).field("isDoor", &BusTrigger::isDoor);
}
ENG_REGISTER_COMPONENT(BusTrigger);
