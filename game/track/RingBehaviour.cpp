/*
 * Turns a crowd member's touch into a one-time burst of the ring and a change of the crowd through
 * the shared count gate steps. Start collects the bodies and writes the label, so it must run
 * before a touch can throw anything. On a touch the volumes of both rings are disabled, which
 * keeps the crowd from also taking the partner's choice.
 */
#include "game/track/RingBehaviour.h"

#include "engine/core/Haptics.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/WorldText.h"
#include "game/common/Vocabulary.h"
#include "game/track/CountGateSteps.h"

void RingBehaviour::Start() {
    rigids.clear();
    for (eng::Rigidbody* body : entity().getComponentsInChildren<eng::Rigidbody>()) rigids.push_back(body);
    if (eng::WorldText* text = MyText.get()) text->text = countgate::label(redGate, MyNumber);
}

void RingBehaviour::OnTriggerEnter(eng::Collider& other) {
    if (!other.entity().compareTag(Tag::StackMan)) return;
    BreakAllParts();
    if (eng::BoxCollider* partner = otherRing.get()) partner->setEnabled(false);
    if (auto* own = getComponent<eng::BoxCollider>()) own->setEnabled(false);
    if (eng::WorldText* text = MyText.get()) text->setEnabled(false);
    countgate::changeCrowd(entity(), "ring", redGate, MyNumber);
    // Only a red ring removes members, so only it needs the routine with the later crowd check.
    if (redGate) startRoutine(DeleteFromList());
}

void RingBehaviour::BreakAllParts() {
    if (once) return;
    eng::haptic(eng::HapticKind::RigidImpact);
    eng::Random& random = world().random();
    // Element 0 holds the ring in place; a ring without parts has nothing to throw.
    for (size_t i = 1; i < rigids.size(); ++i) {
        eng::Rigidbody* part = rigids[i].get();
        if (!part) continue;
        // Must come before the force, since a kinematic body does not respond to forces.
        part->isKinematic = false;
        const float x = random.range(-kBurstSpread, kBurstSpread);
        const float y = random.range(-kBurstSpread, kBurstSpread);
        // Sideways and upward parts vary while the forward part is fixed: draws of -40 and 25 give
        // (-40, 25, 300).
        part->AddForce(glm::vec3(x, y, kBurstForward));
    }
    once = true;
}

eng::Routine RingBehaviour::DeleteFromList() {
    countgate::removeFromRear(MyNumber);
    // The members are taken before this wait; only the check is delayed.
    co_await eng::WaitSeconds{countgate::kCheckListDelay};
    countgate::checkCrowd();
}

void RingBehaviour::Describe(eng::TypeBuilder<RingBehaviour>& b) {
    b.field("once", &RingBehaviour::once)
        .field("MyNumber", &RingBehaviour::MyNumber)
        .field("redGate", &RingBehaviour::redGate)
        .field("MyText", &RingBehaviour::MyText)
        .field("otherRing", &RingBehaviour::otherRing);
    b.op("BreakAllParts", &RingBehaviour::BreakAllParts);
}
ENG_REGISTER_COMPONENT(RingBehaviour);
