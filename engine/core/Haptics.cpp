#include "engine/core/Haptics.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace eng {
namespace {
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

void haptic(HapticKind kind) {
    trace("haptic", {{"pulse", hapticName(kind)}});
    if (player()) player()(kind);
}

void setHapticPlayer(std::function<void(HapticKind)> p) { player() = std::move(p); }

}  // namespace eng
