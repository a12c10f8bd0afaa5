#pragma once
#include <functional>
#include <string>

#include "engine/core/WorldSystem.h"

namespace eng {

enum class HapticKind { LightImpact, MediumImpact, HeavyImpact, RigidImpact, SoftImpact, Success, Warning, Failure };

const char* hapticName(HapticKind kind);

// Plays a short vibration; recorded in the trace as kind "haptic". The host installs the
// device's player (the browser's vibration call, nothing on desktop). Switched off in the world
// game code runs in, a pulse is neither traced nor felt.
void haptic(HapticKind kind);
void setHapticPlayer(std::function<void(HapticKind)> player);

// Whether a world's pulses are played: the player's vibration setting.
class HapticsSwitch : public WorldSystem {
public:
    static HapticsSwitch& of(World& world);
    bool enabled = true;
};

}  // namespace eng
