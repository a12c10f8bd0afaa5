/*
 * Filters and clamps each play request, records it in the trace, then passes it to the output if
 * one is set, so the trace does not depend on sound hardware.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"

namespace eng {

AudioSystem& AudioSystem::of(World& world) { return world.system<AudioSystem>(); }

void AudioSystem::setOutput(std::shared_ptr<AudioOutput> output) {
    output_ = std::move(output);
    // A new output takes over the current pause state at once, because setPaused below forwards
    // only changes.
    if (output_) output_->setPaused(paused_);
}

void AudioSystem::play(SoundEffect effect, float gain, float pitch) {
    if (!enabled_ || paused_) return;
    gain = std::clamp(gain, 0.0f, 1.0f);
    pitch = std::clamp(pitch, 0.25f, 4.0f);
    // Three decimals: the trace reads the same on every machine.
    world().emitTrace("sound", {{"effect", soundEffectName(effect)}, {"pitch", std::round(pitch * 1000.0) / 1000.0}});
    if (output_) output_->play(effect, gain, pitch);
}

void AudioSystem::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (output_) output_->setPaused(paused);
}

}  // namespace eng
