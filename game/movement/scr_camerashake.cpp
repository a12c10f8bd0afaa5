/*
 * Moves the target by a fresh random offset each frame while shakeDuration is above zero, and
 * otherwise holds it at the rest position stored on enabling.
 */
#include "game/movement/scr_camerashake.h"

#include "engine/core/Haptics.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

void scr_camerashake::Awake() {
    if (!camTransform) camTransform = &entity();
}

void scr_camerashake::OnEnable() {
    if (eng::Entity* shaken = camTransform.get()) originalPos = shaken->transform().localPosition();
}

void scr_camerashake::Update() {
    eng::Entity* shaken = camTransform.get();
    if (shakeDuration > 0.0f) {
        if (!shaked) {
            // Cleared only once the duration has run out, so extending a running shake gives no
            // second pulse.
            shaked = true;
            eng::haptic(eng::HapticKind::RigidImpact);
        }
        // Offset from the rest position, not the current one, so the shake cannot drift.
        if (shaken) shaken->transform().setLocalPosition(originalPos + world().random().insideUnitSphere() * shakeAmount);
        shakeDuration -= world().time().deltaTime * decreaseFactor;
        return;
    }
    shaked = false;
    shakeDuration = 0.0f;
    // Written on every idle frame, so other changes to this local position do not last while the
    // component is enabled.
    if (shaken) shaken->transform().setLocalPosition(originalPos);
}

void scr_camerashake::Describe(eng::TypeBuilder<scr_camerashake>& b) {
    b.field("camTransform", &scr_camerashake::camTransform)
        .field("shakeDuration", &scr_camerashake::shakeDuration)
        .field("shakeAmount", &scr_camerashake::shakeAmount)
        .field("decreaseFactor", &scr_camerashake::decreaseFactor);
}
ENG_REGISTER_COMPONENT(scr_camerashake);
