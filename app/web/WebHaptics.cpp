/*
 * Turns each haptic pulse the engine asks for into one browser vibration, telling light from heavy
 * by duration alone, since web_vibrate is handed nothing but milliseconds.
 */
#include "app/web/WebHaptics.h"

#include "app/web/BrowserCalls.h"
#include "engine/core/Haptics.h"

int webHapticMilliseconds(int kind) {
    switch (static_cast<eng::HapticKind>(kind)) {
        case eng::HapticKind::LightImpact: return 10;
        case eng::HapticKind::SoftImpact: return 12;
        case eng::HapticKind::RigidImpact: return 15;
        case eng::HapticKind::MediumImpact: return 20;
        case eng::HapticKind::HeavyImpact: return 35;
        case eng::HapticKind::Success: return 30;
        case eng::HapticKind::Warning: return 45;
        case eng::HapticKind::Failure: return 60;
    }
    // A value outside the cases above gets the same 15 ms as RigidImpact.
    return 15;
}

void installWebHaptics() {
    eng::setHapticPlayer([](eng::HapticKind kind) { web_vibrate(webHapticMilliseconds(static_cast<int>(kind))); });
}
