#pragma once
#include "engine/audio/SoundEffect.h"

namespace eng {

// Where played effects are heard: the device's mixer (OpenAlOutput on the desktop and the web
// page). A world without one is silent, as the simulator is; its plays still reach the trace.
// Playing never allocates: every effect and voice is made when the output opens.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Starts `effect` on a free voice (or the oldest one) at `gain` (0..1) and `pitch` (1 = as made).
    virtual void play(SoundEffect effect, float gain, float pitch) = 0;
    // Holds every playing voice while the game is hidden, and lets them go on afterwards.
    virtual void setPaused(bool paused) = 0;
};

}  // namespace eng
