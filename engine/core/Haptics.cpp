/*
 * Sends a pulse through the current world's switch, then to the trace, then to the installed
 * player.
 */
#include "engine/core/Haptics.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {
namespace {
// A local static is built on first use, so a player can be installed even during static
// initialization.
std::function<void(HapticKind)>& player() {
    static std::function<void(HapticKind)> p;
    return p;
}
}  // namespace

const char* hapticName(HapticKind kind) {
    switch (kind) {
        case HapticKind::LightImpact: return "light";
        case HapticKind::MediumImpact: return "medium";
        case HapticKind::HeavyImpact: return "heavy";
        case HapticKind::RigidImpact: return "rigid";
        case HapticKind::SoftImpact: return "soft";
        case HapticKind::Success: return "success";
        case HapticKind::Warning: return "warning";
        case HapticKind::Failure: return "failure";
    }
    return "unknown";
}

HapticsSwitch& HapticsSwitch::of(World& world) { return world.system<HapticsSwitch>(); }

void haptic(HapticKind kind) {
    // With no current world there is no switch to consult, and the pulse goes ahead.
    if (World* world = World::current(); world && !HapticsSwitch::of(*world).enabled) return;
    trace("haptic", {{"pulse", hapticName(kind)}});
    // Calling an empty std::function throws, so without a player the pulse is just traced.
    if (player()) player()(kind);
}

void setHapticPlayer(std::function<void(HapticKind)> p) { player() = std::move(p); }

}  // namespace eng
