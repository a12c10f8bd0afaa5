/*
 * Reveals the bus in the crowd's colour and sends it onto the track, then turns each effect into a
 * label at the door and a larger body. StartBus and DoEffect do not check whether the other has
 * run; Xnumber and blendAmount carry the count and the swelling from one effect to the next.
 */
#include "game/track/BusBehaviour.h"

#include <string>

#include "engine/core/Haptics.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/scene/SceneLoader.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/common/GameSounds.h"

// Registers the bus so that BusTrigger can find it when its own reference is empty; OnDestroy
// gives the registration back.
void BusBehaviour::Awake() {
    instance.claim(*this);
}

void BusBehaviour::OnDestroy() { instance.release(*this); }

void BusBehaviour::StartBus() {
    if (eng::Entity* body = Bus.get()) {
        body->setActive(true);
        eng::tween::moveX(body, kDriveInX, kDriveInSeconds);
        GameSounds::of(world()).play(GameMoment::BusArrived);
    }
    if (BusMat && StickMat) {
        const glm::vec4 crowd = StickMat->color();
        // Only red, green and blue come from the crowd; alpha is set to 1 whatever the crowd
        // material's alpha is.
        BusMat->setColor(glm::vec4(glm::vec3(crowd), 1.0f));
    }
}

void BusBehaviour::DoEffect() {
    // Counted before the text is built, so from 0 the first label reads "1X" and the third "3X".
    ++Xnumber;
    eng::haptic(eng::HapticKind::MediumImpact);
    const std::string shown = std::to_string(Xnumber) + "X";
    eng::trace("bus", {{"text", shown}});
    eng::Entity* door = busDoor.get();
    if (door && !XText.empty()) {
        const glm::vec3 at = door->transform().position();
        // The label keeps its template's own rotation.
        if (eng::Entity* label = eng::SceneLoader::instantiate(world(), XText.path, &at, nullptr, nullptr))
            if (auto* text = label->getComponentInChildren<eng::Text>()) text->text = shown;
    }
    // Outside the label check, so the body swells even without a door or label template: from 0,
    // three effects give a weight of 6.
    blendAmount += kSwellStep;
    if (eng::SkinnedMeshRenderer* body = skinnedMeshRenderer.get()) body->setBlendShapeWeight(0, blendAmount);
}

void BusBehaviour::Describe(eng::TypeBuilder<BusBehaviour>& b) {
    b.field("Bus", &BusBehaviour::Bus)
        .field("XText", &BusBehaviour::XText)
        .field("busDoor", &BusBehaviour::busDoor)
        .field("skinnedMeshRenderer", &BusBehaviour::skinnedMeshRenderer)
        .field("blendAmount", &BusBehaviour::blendAmount)
        .field("Xnumber", &BusBehaviour::Xnumber)
        .field("StickMat", &BusBehaviour::StickMat)
        .field("BusMat", &BusBehaviour::BusMat);
    b.op("StartBus", &BusBehaviour::StartBus).op("DoEffect", &BusBehaviour::DoEffect);
}
ENG_REGISTER_COMPONENT(BusBehaviour);
