#pragma once

namespace eng {
class World;
}

// The player's settings, kept in the preference store under keys of their own ("SoundOn",
// "VibrationOn"; absent means on), and what obeys them: the world's sound and its haptic pulses.
namespace GameSettings {

bool soundOn(eng::World& world);
bool vibrationOn(eng::World& world);
// Stores the setting and applies it at once.
void setSoundOn(eng::World& world, bool on);
void setVibrationOn(eng::World& world, bool on);
// Applies the stored settings to the world's sound and haptics (as the level scene wakes).
void apply(eng::World& world);

}  // namespace GameSettings
