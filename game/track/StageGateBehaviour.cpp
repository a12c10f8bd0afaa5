/*
 * Turns a crowd member's contact with a count gate into a change of the crowd. The trigger contact
 * switches off both volumes of the pair, passes the number to countgate and, on a removing gate,
 * starts a routine that takes members out and checks the crowd after a wait. The panel flash runs
 * on a separate path, from the static OnMemberEnters to DoPanelAction.
 */
#include "game/track/StageGateBehaviour.h"

#include "engine/core/Haptics.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/WorldText.h"
#include "game/common/Vocabulary.h"
#include "game/crowd/PlacementBehaviour.h"
#include "game/track/CountGateSteps.h"

void StageGateBehaviour::Start() {
    if (eng::WorldText* text = MyText.get()) text->text = countgate::label(redGate, MyNumber);
}

void StageGateBehaviour::OnTriggerEnter(eng::Collider& other) {
    if (!other.entity().compareTag(Tag::StackMan)) return;
    // Both gates of the pair go off at once: the crowd has made its choice.
    if (eng::BoxCollider* partner = otherGate.get()) partner->setEnabled(false);
    // Many members follow the first one in; with the volume left on, each could change the crowd
    // again.
    if (auto* own = getComponent<eng::BoxCollider>()) own->setEnabled(false);
    countgate::changeCrowd(entity(), "gate", redGate, MyNumber);
    if (redGate) startRoutine(DeleteFromList());
}

// The removal comes before the wait, so only the check is delayed.
eng::Routine StageGateBehaviour::DeleteFromList() {
    countgate::removeFromRear(MyNumber);
    co_await eng::WaitSeconds{countgate::kCheckListDelay};
    countgate::checkCrowd();
}

// The gate is found through the collider's entity; without a StageGateBehaviour there, the colour
// refresh and the haptic still happen.
void StageGateBehaviour::OnMemberEnters(PlacementBehaviour& member, eng::Collider& gateCollider) {
    member.refreshColor();
    if (auto* gate = gateCollider.entity().getComponent<StageGateBehaviour>()) gate->DoPanelAction();
    eng::haptic(eng::HapticKind::LightImpact);
}

void StageGateBehaviour::DoPanelAction() {
    eng::Entity* panel = Panel.get();
    if (!panel || panelTemplate.empty()) return;
    // Sizes are relative to the panel's own scale: a rest scale of 1 swells to 1.1 in 0.3 s.
    const glm::vec3 rest = panel->transform().localScale();
    eng::Entity* copy =
        world().instantiate(panelTemplate, panel->transform().position(), panel->transform().rotation());
    if (!copy) return;
    copy->setActive(true);
    eng::EntityRef flash(copy);
    eng::tween::scaleTo(flash, rest + glm::vec3(kFlashGrow), kFlashSeconds).onComplete([flash, rest] {
        if (flash) eng::tween::scaleTo(flash, rest, kFlashSeconds);
    });
    eng::Ref<eng::SpriteRenderer> sprite(copy->getComponentInChildren<eng::SpriteRenderer>());
    if (!sprite) {
        // With no sprite to fade, the copy is removed by a timed destroy after the swell's 0.3 s.
        world().destroy(copy, kFlashSeconds);
        return;
    }
    // The copy goes when it has faded out, which also ends its way back to the rest scale.
    eng::tween::to([sprite] { return sprite->color.w; }, [sprite](float a) { sprite->color.w = a; }, 0.0f,
                   kFlashSeconds, sprite)
        .onComplete([flash] {
            if (flash) eng::destroy(flash.get());
        });
}

void StageGateBehaviour::Describe(eng::TypeBuilder<StageGateBehaviour>& b) {
    b.field("Panel", &StageGateBehaviour::Panel)
        .field("panelTemplate", &StageGateBehaviour::panelTemplate)
        .field("MyNumber", &StageGateBehaviour::MyNumber)
        .field("redGate", &StageGateBehaviour::redGate)
        .field("MyText", &StageGateBehaviour::MyText)
        .field("otherGate", &StageGateBehaviour::otherGate);
    b.op("DoPanelAction", &StageGateBehaviour::DoPanelAction);
}
ENG_REGISTER_COMPONENT(StageGateBehaviour);
