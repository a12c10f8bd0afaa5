/*
 * Keeps two on/off choices as integers in the world's preference store and passes them on to its
 * audio system and haptics switch. The setters write first and then call apply, which reads both
 * values back, so the store decides what is in force.
 */
#include "game/flow/GameSettings.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Haptics.h"
#include "engine/core/World.h"
#include "game/common/Vocabulary.h"
#include "game/flow/ProgressStores.h"

namespace GameSettings {
namespace {

// Any value but 0 reads as on: a damaged store never silences the game by accident.
bool storedOn(eng::World& world, const char* key) { return ProgressStores::of(world).prefs().getInt(key, 1) != 0; }

}  // namespace

bool soundOn(eng::World& world) { return storedOn(world, FixedName::SoundOnKey); }
bool vibrationOn(eng::World& world) { return storedOn(world, FixedName::VibrationOnKey); }

void setSoundOn(eng::World& world, bool on) {
    ProgressStores::of(world).prefs().setInt(FixedName::SoundOnKey, on ? 1 : 0);
    apply(world);
}

void setVibrationOn(eng::World& world, bool on) {
    ProgressStores::of(world).prefs().setInt(FixedName::VibrationOnKey, on ? 1 : 0);
    apply(world);
}

// Both outputs are set even when just one choice changed, so this can be called at any time.
void apply(eng::World& world) {
    eng::AudioSystem::of(world).setEnabled(soundOn(world));
    eng::HapticsSwitch::of(world).enabled = vibrationOn(world);
}

}  // namespace GameSettings
