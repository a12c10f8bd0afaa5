#pragma once
#include <functional>
#include <string>

namespace eng {

enum class HapticKind { LightImpact, MediumImpact, HeavyImpact, RigidImpact, SoftImpact, Success, Warning, Failure };

const char* hapticName(HapticKind kind);

// Plays a short vibration; recorded in the trace as kind "haptic". The host installs the
// device's player (the browser's vibration call, nothing on desktop).
void haptic(HapticKind kind);
void setHapticPlayer(std::function<void(HapticKind)> player);

}  // namespace eng
